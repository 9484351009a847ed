#pragma once

// The random source of pictures (particle drift, burst pieces, bolt shapes). It is kept
// apart from the rules' source so that drawing never changes a battle's random draws.
namespace VX_ViewRandom {
// A uniform real in [low, high).
double between(double low, double high);
}  // namespace VX_ViewRandom

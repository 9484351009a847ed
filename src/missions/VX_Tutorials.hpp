#pragma once

// Puts the six tutorial missions into the mission registry under their class names
// ("vx.tutorials.VX_Tutorial_01" ...).
namespace VX_Tutorials {
void registerAll();
}

#pragma once

class VX_AIUnit;
class VX_Space;

// A target of an action as the computer player sees it: a unit or a square.
struct VX_AITarget {
    VX_AIUnit* unit = nullptr;
    VX_Space* space = nullptr;

    static VX_AITarget of(VX_AIUnit* u) { return {u, nullptr}; }
    static VX_AITarget of(VX_Space* s) { return {nullptr, s}; }
    bool isUnit() const { return unit != nullptr; }
    bool operator==(const VX_AITarget&) const = default;
};

#pragma once

#include "vx/gridObjects/attackers/units/VX_Creature.hpp"

// The SkeletonWarrior of the roster; its numbers and abilities are its roster row.
class VX_SkeletonWarrior : public VX_Creature {
public:
    VX_SkeletonWarrior() { buildFromRoster("VX_SkeletonWarrior"); }
    double pointValue() const override { return 0.9; }
};

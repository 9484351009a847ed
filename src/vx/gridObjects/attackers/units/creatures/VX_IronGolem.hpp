#pragma once

#include "vx/gridObjects/attackers/units/VX_Creature.hpp"

// The IronGolem of the roster; its numbers and abilities are its roster row.
class VX_IronGolem : public VX_Creature {
public:
    VX_IronGolem() { buildFromRoster("VX_IronGolem"); }
};

#pragma once

#include "vx/gridObjects/attackers/units/VX_Creature.hpp"

// The CrystalGolem of the roster; its numbers and abilities are its roster row.
class VX_CrystalGolem : public VX_Creature {
public:
    VX_CrystalGolem() { buildFromRoster("VX_CrystalGolem"); }
};

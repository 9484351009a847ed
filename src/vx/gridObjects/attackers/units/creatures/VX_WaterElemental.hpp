#pragma once

#include "vx/gridObjects/attackers/units/VX_Creature.hpp"

// The WaterElemental of the roster; its numbers and abilities are its roster row.
class VX_WaterElemental : public VX_Creature {
public:
    VX_WaterElemental() { buildFromRoster("VX_WaterElemental"); }
};

#pragma once

#include "vx/gridObjects/attackers/units/VX_Creature.hpp"

// The EarthElemental of the roster; its numbers and abilities are its roster row.
class VX_EarthElemental : public VX_Creature {
public:
    VX_EarthElemental() { buildFromRoster("VX_EarthElemental"); }
};

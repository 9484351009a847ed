#pragma once

#include "vx/gridObjects/attackers/units/VX_Creature.hpp"

// The FireElemental of the roster; its numbers and abilities are its roster row.
class VX_FireElemental : public VX_Creature {
public:
    VX_FireElemental() { buildFromRoster("VX_FireElemental"); }
};

#pragma once

#include "vx/gridObjects/attackers/units/VX_Creature.hpp"

// The AirElemental of the roster; its numbers and abilities are its roster row.
class VX_AirElemental : public VX_Creature {
public:
    VX_AirElemental() { buildFromRoster("VX_AirElemental"); }
};

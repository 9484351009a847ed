#pragma once

#include "vx/gridObjects/attackers/units/VX_Creature.hpp"

// The FleshGolem of the roster; its numbers and abilities are its roster row.
class VX_FleshGolem : public VX_Creature {
public:
    VX_FleshGolem() { buildFromRoster("VX_FleshGolem"); }
};

#pragma once

#include "vx/gridObjects/attackers/units/VX_Guardian.hpp"

// The Barbarian of the roster; its numbers and abilities are its roster row.
class VX_Barbarian : public VX_Guardian {
public:
    VX_Barbarian() { buildFromRoster("VX_Barbarian"); }
};

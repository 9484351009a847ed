#pragma once

#include "vx/gridObjects/attackers/units/VX_Guardian.hpp"

// The Paladin of the roster; its numbers and abilities are its roster row.
class VX_Paladin : public VX_Guardian {
public:
    VX_Paladin() { buildFromRoster("VX_Paladin"); }
};

#pragma once

#include "vx/gridObjects/attackers/units/VX_Guardian.hpp"

// The Rogue of the roster; its numbers and abilities are its roster row.
class VX_Rogue : public VX_Guardian {
public:
    VX_Rogue() { buildFromRoster("VX_Rogue"); }
};

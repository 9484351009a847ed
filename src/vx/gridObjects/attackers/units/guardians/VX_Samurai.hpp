#pragma once

#include "vx/gridObjects/attackers/units/VX_Guardian.hpp"

// The Samurai of the roster; its numbers and abilities are its roster row.
class VX_Samurai : public VX_Guardian {
public:
    VX_Samurai() { buildFromRoster("VX_Samurai"); }
};

#pragma once

#include "vx/gridObjects/attackers/units/VX_Guardian.hpp"

// The Warrior of the roster; its numbers and abilities are its roster row.
class VX_Warrior : public VX_Guardian {
public:
    VX_Warrior() { buildFromRoster("VX_Warrior"); }
};

#pragma once

#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

// The Wizard of the roster; its numbers and abilities are its roster row.
class VX_Wizard : public VX_Mage {
public:
    VX_Wizard() { buildFromRoster("VX_Wizard"); }
};

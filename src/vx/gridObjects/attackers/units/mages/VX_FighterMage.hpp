#pragma once

#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

// The FighterMage of the roster; its numbers and abilities are its roster row.
class VX_FighterMage : public VX_Mage {
public:
    VX_FighterMage() { buildFromRoster("VX_FighterMage"); }
};

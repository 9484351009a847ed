#pragma once

#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

// The Summoner of the roster; its numbers and abilities are its roster row.
class VX_Summoner : public VX_Mage {
public:
    VX_Summoner() { buildFromRoster("VX_Summoner"); }
};

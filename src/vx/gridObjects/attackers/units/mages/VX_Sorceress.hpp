#pragma once

#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

// The Sorceress of the roster; its numbers and abilities are its roster row.
class VX_Sorceress : public VX_Mage {
public:
    VX_Sorceress() { buildFromRoster("VX_Sorceress"); }
};

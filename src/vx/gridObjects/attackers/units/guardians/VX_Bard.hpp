#pragma once

#include "vx/gridObjects/attackers/units/VX_Guardian.hpp"

// The Bard of the roster; its numbers and abilities are its roster row.
class VX_Bard : public VX_Guardian {
public:
    VX_Bard() { buildFromRoster("VX_Bard"); }
};

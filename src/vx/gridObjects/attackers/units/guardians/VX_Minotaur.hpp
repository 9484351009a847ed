#pragma once

#include "vx/gridObjects/attackers/units/VX_Guardian.hpp"

// The Minotaur of the roster; its numbers and abilities are its roster row.
class VX_Minotaur : public VX_Guardian {
public:
    VX_Minotaur() { buildFromRoster("VX_Minotaur"); }
};

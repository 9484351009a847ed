#pragma once

#include "vx/gridObjects/attackers/units/VX_Guardian.hpp"

// The SoulReaver of the roster; its numbers and abilities are its roster row.
class VX_SoulReaver : public VX_Guardian {
public:
    VX_SoulReaver() { buildFromRoster("VX_SoulReaver"); }
};

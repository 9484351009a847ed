#pragma once

#include "vx/gridObjects/attackers/units/VX_Guardian.hpp"

// The Psionist of the roster; its numbers and abilities are its roster row.
class VX_Psionist : public VX_Guardian {
public:
    VX_Psionist() {
        advanceByLineOfSight();
        buildFromRoster("VX_Psionist");
    }
};

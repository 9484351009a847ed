#pragma once

#include "vx/gridObjects/attackers/VX_Unit.hpp"

// A guardian hero; a defeated guardian joins its player's defeated heroes.
class VX_Guardian : public VX_Unit {
public:
    VX_Guardian() { cardType = "Guardian"; }
    double pointValue() const override { return 3.5; }
};

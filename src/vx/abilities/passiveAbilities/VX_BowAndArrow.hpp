#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// The unit attacks any visible unit.
class VX_BowAndArrow : public VX_PassiveAbility {
public:
    explicit VX_BowAndArrow(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_BowAndArrow"); }

protected:
    void myEffect() override;
};

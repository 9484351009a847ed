#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// The unit takes every life loss of its player's thaumarch.
class VX_BodyGuard : public VX_PassiveAbility {
public:
    explicit VX_BodyGuard(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_BodyGuard"); }

protected:
    void myEffect() override;
};

#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// The thaumarch's modifier cards move each modifier 1 further from zero.
class VX_AugmentSuperior : public VX_PassiveAbility {
public:
    explicit VX_AugmentSuperior(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_AugmentSuperior"); }

protected:
    void myEffect() override;
};

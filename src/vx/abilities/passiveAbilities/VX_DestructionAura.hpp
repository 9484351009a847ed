#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// The thaumarch's Destruction card attacks roll one more die.
class VX_DestructionAura : public VX_PassiveAbility {
public:
    explicit VX_DestructionAura(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_DestructionAura"); }

protected:
    void myEffect() override;
};

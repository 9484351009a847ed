#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// A hitting attack of the unit takes exactly 3 life.
class VX_CriticalStrike : public VX_PassiveAbility {
public:
    static constexpr int kExactDamage = 3;
    explicit VX_CriticalStrike(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_CriticalStrike"); }

protected:
    void myEffect() override;
};

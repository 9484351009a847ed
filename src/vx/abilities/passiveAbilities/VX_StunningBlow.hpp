#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// A hit of the unit stuns its target.
class VX_StunningBlow : public VX_PassiveAbility {
public:
    explicit VX_StunningBlow(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_StunningBlow"); }
    // Puts a stun on the hit unit; the spell catalogue supplies it.
    static inline std::function<void(VX_Unit&)> applyEffect;

protected:
    void myEffect() override;
};

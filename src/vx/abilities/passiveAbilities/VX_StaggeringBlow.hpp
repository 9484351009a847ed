#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// A hit of the unit immobilizes its target.
class VX_StaggeringBlow : public VX_PassiveAbility {
public:
    explicit VX_StaggeringBlow(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_StaggeringBlow"); }
    // Puts an immobilization on the hit unit; the spell catalogue supplies it.
    static inline std::function<void(VX_Unit&)> applyEffect;

protected:
    void myEffect() override;
};

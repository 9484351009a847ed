#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// A melee attacker of the unit loses 1 life at the impact.
class VX_FireShield : public VX_PassiveAbility {
public:
    explicit VX_FireShield(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_FireShield"); }

protected:
    void myEffect() override;
};

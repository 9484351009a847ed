#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// Each unit the unit's attack defeats gives it one more attack.
class VX_Frenzy : public VX_PassiveAbility {
public:
    explicit VX_Frenzy(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_Frenzy"); }

protected:
    void myEffect() override;
};

#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// The owner's creatures get Strength +1 and Defense +1.
class VX_SummonMastery : public VX_PassiveAbility {
public:
    explicit VX_SummonMastery(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_SummonMastery"); }
    void applyBonus(VX_Unit& creature);

protected:
    void myEffect() override;
};

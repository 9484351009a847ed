#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// The owner may keep any number of summon cards in play.
class VX_ArmyOfDarkness : public VX_PassiveAbility {
public:
    static constexpr int kUnlimitedSummons = 1000;
    explicit VX_ArmyOfDarkness(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_ArmyOfDarkness"); }

protected:
    void myEffect() override;
};

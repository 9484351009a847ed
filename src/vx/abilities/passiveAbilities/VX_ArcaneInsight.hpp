#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// The owner draws a card whenever the thaumarch casts a Manipulation card.
class VX_ArcaneInsight : public VX_PassiveAbility {
public:
    explicit VX_ArcaneInsight(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_ArcaneInsight"); }

protected:
    void myEffect() override;
};

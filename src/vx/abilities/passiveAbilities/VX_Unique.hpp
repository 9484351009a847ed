#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// A new one of its class removes the owner's older one from play.
class VX_Unique : public VX_PassiveAbility {
public:
    explicit VX_Unique(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_Unique"); }

protected:
    void myEffect() override;
};

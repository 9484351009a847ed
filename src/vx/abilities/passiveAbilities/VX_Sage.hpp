#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// The thaumarch's Manipulation cards cost 1 less.
class VX_Sage : public VX_PassiveAbility {
public:
    explicit VX_Sage(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_Sage"); }

protected:
    void myEffect() override;
};

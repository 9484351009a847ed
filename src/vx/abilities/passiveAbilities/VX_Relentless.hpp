#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// The unit cannot be immobilized and a stun only stops its cast actions.
class VX_Relentless : public VX_PassiveAbility {
public:
    explicit VX_Relentless(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_Relentless"); }

protected:
    void myEffect() override;
};

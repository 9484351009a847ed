#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// The thaumarch's Destruction card attacks deal 1 more damage.
class VX_NaturesWrath : public VX_PassiveAbility {
public:
    explicit VX_NaturesWrath(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_NaturesWrath"); }

protected:
    void myEffect() override;
};

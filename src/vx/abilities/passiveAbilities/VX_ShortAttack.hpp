#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// The unit attacks adjacent units only.
class VX_ShortAttack : public VX_PassiveAbility {
public:
    explicit VX_ShortAttack(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_ShortAttack"); }

protected:
    void myEffect() override;
};

#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// The unit's attacks deal 1 more damage.
class VX_CrushingBlow : public VX_PassiveAbility {
public:
    explicit VX_CrushingBlow(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_CrushingBlow"); }

protected:
    void myEffect() override;
};

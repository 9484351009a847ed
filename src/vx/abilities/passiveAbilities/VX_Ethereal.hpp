#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// The unit's paths go through units.
class VX_Ethereal : public VX_PassiveAbility {
public:
    explicit VX_Ethereal(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_Ethereal"); }

protected:
    void myEffect() override;
};

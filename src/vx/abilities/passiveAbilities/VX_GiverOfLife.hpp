#pragma once

#include <functional>

#include "vx/abilities/VX_PassiveAbility.hpp"

// At the unit's defeat or removal its player's other units recover 1 life.
class VX_GiverOfLife : public VX_PassiveAbility {
public:
    explicit VX_GiverOfLife(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_GiverOfLife"); }

protected:
    void myEffect() override;
};

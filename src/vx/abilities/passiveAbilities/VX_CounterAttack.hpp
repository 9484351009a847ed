#pragma once

#include "vx/abilities/VX_PassiveAbility.hpp"

class VX_CounterAttackStrike;

// After a melee attack by an enemy misses the unit, the unit strikes back at once.
class VX_CounterAttack : public VX_PassiveAbility {
public:
    explicit VX_CounterAttack(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_CounterAttack"); }

protected:
    void myEffect() override;

private:
    void onMiss();
    VX_CounterAttackStrike* strike_ = nullptr;
};

#pragma once

#include <memory>

#include "vx/abilities/VX_TargetingAction.hpp"

class VX_SpellAttacker;
class VX_Unit;

// The attack of the Bull Charge passive: a melee attack of as many dice as its command
// carries, resolved through a spell attacker that acts for the unit. It keeps the
// engine waiting for its whole run and continues the queue at its impact.
class VX_BullChargeAttack : public VX_TargetingAction {
public:
    VX_BullChargeAttack();
    // Writes the command with that many dice against the target.
    void attackMyTarget(const std::shared_ptr<VX_Unit>& target, int numDice);
    Dice generateDiceRolls() override;
    void destruct() override;

    int actionGroup() const override { return ABILITY_BASED_ATTACK; }
    // An enemy that is not stunned.
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    // A melee attack of as many dice as the latest charge carried.
    double getEstDamage(const VX_AIUnit& target) const override;

private:
    int numDice_ = 0;
    std::shared_ptr<VX_SpellAttacker> attacker_;
};

#pragma once

#include <memory>

#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"

class VX_Unit;

// The attack of the Bull Charge passive: a melee attack spell of 2 dice plus the
// distance sprinted, issued by the passive at the end of a sprint and never chosen by
// a player. Its attacker acts for the Minotaur, so melee answers such as Counter Attack
// and Fire Shield apply to it.
class VX_BullChargeAttack : public VX_AttackSpell {
public:
    static constexpr int EXTRA_DICE = 2;

    VX_BullChargeAttack();
    int actionGroup() const override { return ABILITY_BASED_ATTACK; }
    // Writes the command against the target with distance + 2 dice.
    void attackMyTarget(const std::shared_ptr<VX_Unit>& target, int distance);
};

#pragma once

#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"

// The Soul Reaver's action: the adjacent enemy is marked "Taunt" and then attacks the
// Soul Reaver with the dice of the command.
class VX_Taunt : public VX_StatusEffectSpell {
public:
    VX_Taunt();
    // The computer player taunts melee enemies that are unlikely to hit the Soul Reaver at all.
    static constexpr double UNLIKELY_HIT_CHANCE = 0.7;

    int actionGroup() const override { return ABILITY_BASED_ATTACK; }
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    // The Soul Reaver's own attack against the unit.
    double getEstDamage(const VX_AIUnit& target) const override;
    // One one-roll group per point of the enemy's strength, so the command reads them
    // back as that many groups.
    Dice generateDiceRolls() override;

protected:
    void myEffect() override;
};

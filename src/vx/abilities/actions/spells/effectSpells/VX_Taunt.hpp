#pragma once

#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"

// The Soul Reaver's action: the adjacent enemy is marked "Taunt" and then attacks the
// Soul Reaver with the dice of the command.
class VX_Taunt : public VX_StatusEffectSpell {
public:
    static constexpr int ABILITY_BASED_ATTACK = 15;

    VX_Taunt();
    int actionGroup() const override { return ABILITY_BASED_ATTACK; }
    // One one-roll group per point of the enemy's strength, so the command reads them
    // back as that many groups.
    Dice generateDiceRolls() override;

protected:
    void myEffect() override;
};

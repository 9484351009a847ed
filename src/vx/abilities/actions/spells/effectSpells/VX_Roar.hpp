#pragma once

#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"

// The Minotaur's action: one die for every surrounding enemy; on 8 or more that enemy
// may not attack until the start of the Minotaur's owner's next turn.
class VX_Roar : public VX_StatusEffectSpell {
public:
    static constexpr int SUCCESS_ROLL = 8;
    static constexpr int FRAMES_PER_ROLL_SHOWN = 60;
    static constexpr int FAILURE_WAIT_FRAMES = 46;

    VX_Roar();
    // The share of an enemy's attack on the Minotaur that a roar is worth.
    static constexpr double ATTACK_SHARE = 0.65;

    int actionGroup() const override { return DISRUPTION; }
    double getEstDamage(const VX_AIUnit& target) const override;
    // Exactly one roll per target, in target order.
    Dice generateDiceRolls() override;

protected:
    void myEffect() override;

private:
    void applyRolls();
};

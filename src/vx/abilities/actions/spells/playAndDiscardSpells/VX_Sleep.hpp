/*
 * Declares a single-target stun card, with a usefulness test and a damage estimate for the AI to
 * weigh.
 */
#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// Stuns the target enemy.
class VX_Sleep : public VX_PlayAndDiscard {
public:
    VX_Sleep();
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    double getEstDamage(const VX_AIUnit& target) const override;

protected:
    void myEffect() override;
};

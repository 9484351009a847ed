/*
 * Declares a strong single-target heal with its own test for when the computer player should spend
 * it.
 */
#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// Heal: the target ally recovers 5 lost life.
class VX_FullHeal : public VX_PlayAndDiscard {
public:
    VX_FullHeal();
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    double choicePriority() const override { return CHOICE_PRIORITY; }
    // Shared by all instances and changeable at run time.
    inline static int CHOICE_PRIORITY = 0;

protected:
    void myEffect() override;
};

/*
 * Declares a short-range heal with its own wounded-enough test for the computer player.
 */
#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// The adjacent target ally recovers 3 lost life.
class VX_HealingTouch : public VX_PlayAndDiscard {
public:
    VX_HealingTouch();
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    double choicePriority() const override { return CHOICE_PRIORITY; }
    // Shared by all instances and changeable at run time.
    inline static int CHOICE_PRIORITY = 0;

protected:
    void myEffect() override;
};

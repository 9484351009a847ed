/*
 * Declares a mass heal whose use by the computer player can be tuned or turned off.
 */
#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// Every visible ally recovers 2 lost life.
class VX_GroupHeal : public VX_PlayAndDiscard {
public:
    VX_GroupHeal();
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    double choicePriority() const override { return CHOICE_PRIORITY; }
    inline static int CHOICE_PRIORITY = 0;
    // Affects makesSenseToUse alone; casting does not look at it.
    inline static bool SHOULD_BE_USED = true;

protected:
    void myEffect() override;
};

/*
 * Declares a one-target heal that overrides both the targeting filter and the card text of its
 * base.
 */
#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// The Paladin's action: another visible ally recovers 1 lost life.
class VX_CombatHealing : public VX_PlayAndDiscard {
public:
    VX_CombatHealing();
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    double choicePriority() const override { return CHOICE_PRIORITY; }
    // Not const, so it can be tuned at run time; a change reaches all instances.
    inline static int CHOICE_PRIORITY = 0;
    std::string abilityDescription() const override;
    void enableTargeting(const std::shared_ptr<VX_GridObject>& object) override;

protected:
    void myEffect() override;
};

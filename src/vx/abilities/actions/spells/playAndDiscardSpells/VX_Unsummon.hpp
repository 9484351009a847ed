/*
 * Declares a creature-removal card that overrides both sides of target choice: enableTargeting
 * limits what may be picked, and sortPrimaryTargets orders the AI's candidates by preference.
 */
#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// Destroys the target creature.
class VX_Unsummon : public VX_PlayAndDiscard {
public:
    VX_Unsummon();
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    double getEstDamage(const VX_AIUnit& target) const override;
    std::vector<VX_AITarget> sortPrimaryTargets(const std::vector<VX_AITarget>& targets) const override;
    void enableTargeting(const std::shared_ptr<VX_GridObject>& object) override;

protected:
    void myEffect() override;
};

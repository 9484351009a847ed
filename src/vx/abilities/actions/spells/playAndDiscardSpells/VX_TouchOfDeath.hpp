/*
 * Declares an adjacent-target card whose effect and AI estimate share one life-loss constant.
 */
#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// The adjacent target unit loses 2 life.
class VX_TouchOfDeath : public VX_PlayAndDiscard {
public:
    VX_TouchOfDeath();
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    // Ignores the target's remaining life, so a unit with 1 life is still estimated at 2.
    double getEstDamage(const VX_AIUnit& /*target*/) const override { return LIFE_LOSS; }
    static constexpr int LIFE_LOSS = 2;

protected:
    void myEffect() override;
};

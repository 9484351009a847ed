#pragma once

#include "vx/abilities/actions/VX_Spell.hpp"

// The Samurai's action: a unit around the Samurai (or the Samurai itself) loses 1
// life, with no dice, so it cannot miss.
class VX_Eviscerate : public VX_Spell {
public:
    static constexpr int LIFE_LOST = 1;

    VX_Eviscerate();
    int actionGroup() const override { return GUARANTEED_DAMAGE; }
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    double getEstDamage(const VX_AIUnit&) const override { return LIFE_LOST; }
};

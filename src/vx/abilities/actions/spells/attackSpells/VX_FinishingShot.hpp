#pragma once

#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"

// The Rogue's action: a visible unit with exactly 1 life left.
class VX_FinishingShot : public VX_AttackSpell {
public:
    void enableTargeting(const std::shared_ptr<VX_GridObject>& object) override;
    // The chance that the Rogue's own attack leaves the target at 1 life, times the shot's damage.
    double getEstDamage(const VX_AIUnit& target) const override;
    VX_FinishingShot();
};

#pragma once

#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"

// The Rogue's action: a visible unit with exactly 1 life left.
class VX_FinishingShot : public VX_AttackSpell {
public:
    void enableTargeting(const std::shared_ptr<VX_GridObject>& object) override;
    VX_FinishingShot();
};

#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// Defense -4 on an enemy whose defense is 15 or more, until the end of the caster's turn.
class VX_SunderArmor : public VX_ModifierSpell {
public:
    VX_SunderArmor();
    int actionGroup() const override { return NEGATIVE_BUFF; }
    static constexpr int MIN_DEFENSE = 15;
    void enableTargeting(const std::shared_ptr<VX_GridObject>& object) override;
};

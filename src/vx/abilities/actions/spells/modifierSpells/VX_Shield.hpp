#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// Defense +10 on an ally until the caster's next turn.
class VX_Shield : public VX_ModifierSpell {
public:
    VX_Shield();
    static constexpr double CHOICE_PRIORITY = 1;
    static constexpr int SENSIBLE_DEFENSE_BELOW = 17;
    double choicePriority() const override { return CHOICE_PRIORITY; }
    // A unit that is not a creature and whose defense is below 17.
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    int actionGroup() const override { return DEFENSIVE_BUFF; }
};

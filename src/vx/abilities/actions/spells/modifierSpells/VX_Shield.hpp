#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// Defense +10 on an ally until the caster's next turn.
class VX_Shield : public VX_ModifierSpell {
public:
    VX_Shield();
    int actionGroup() const override { return DEFENSIVE_BUFF; }
};

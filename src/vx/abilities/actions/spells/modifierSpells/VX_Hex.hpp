#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// Defense -1 on an enemy until it is defeated.
class VX_Hex : public VX_ModifierSpell {
public:
    VX_Hex();
    int actionGroup() const override { return NEGATIVE_BUFF; }
};

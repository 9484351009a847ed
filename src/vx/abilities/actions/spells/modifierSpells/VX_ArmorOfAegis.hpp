#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// Defense +1 on an ally until it is defeated.
class VX_ArmorOfAegis : public VX_ModifierSpell {
public:
    VX_ArmorOfAegis();
    int actionGroup() const override { return SUPPORT; }
};

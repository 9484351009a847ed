#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// Defense +1 on an ally until it is defeated.
class VX_ArmorOfAegis : public VX_ModifierSpell {
public:
    VX_ArmorOfAegis();
    static constexpr double CHOICE_PRIORITY = 2;
    double choicePriority() const override { return CHOICE_PRIORITY; }
    int actionGroup() const override { return SUPPORT; }
};

#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// Life +1 on an ally until it is defeated; taking it off takes the life again.
class VX_Bloom : public VX_ModifierSpell {
public:
    VX_Bloom();
    static constexpr double CHOICE_PRIORITY = 1;
    double choicePriority() const override { return CHOICE_PRIORITY; }
    int actionGroup() const override { return SUPPORT; }
};

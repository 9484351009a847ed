#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// The Fighter Mage's action: Strength +3 and Defense +3 on himself until his next turn.
class VX_DragonsFury : public VX_ModifierSpell {
public:
    VX_DragonsFury();
    std::string abilityDescription() const override;
};

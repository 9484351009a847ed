#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// Strength +2 on an ally for as long as it attacks in each of its turns.
class VX_Bloodlust : public VX_ModifierSpell {
public:
    VX_Bloodlust();
};

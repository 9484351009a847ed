#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// Strength +1 on an ally until it is defeated.
class VX_ArchonsMight : public VX_ModifierSpell {
public:
    VX_ArchonsMight();
};

#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// The Bard's action: +4 on each attack die of an ally's own attacks until the Bard's next turn.
class VX_Inspire : public VX_ModifierSpell {
public:
    VX_Inspire();
};

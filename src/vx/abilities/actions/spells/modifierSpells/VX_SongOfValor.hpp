#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// The Bard's action: Strength +1 on every visible ally until the Bard's next turn.
class VX_SongOfValor : public VX_ModifierSpell {
public:
    VX_SongOfValor();
};

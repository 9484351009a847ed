#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// Strength +2 on every visible ally, the caster included, until the caster's next turn.
class VX_BattleHorn : public VX_ModifierSpell {
public:
    VX_BattleHorn();
};

#pragma once

#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"

// The Psionist's action: a visible unit, hit by every result of 13 or more.
class VX_PsychicBlast : public VX_AttackSpell {
public:
    VX_PsychicBlast();
};

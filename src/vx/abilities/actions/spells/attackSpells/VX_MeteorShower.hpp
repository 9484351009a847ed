/*
 * Declares an attack spell that is configured entirely by its constructor.
 */
#pragma once

#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"

// Every visible enemy.
class VX_MeteorShower : public VX_AttackSpell {
public:
    VX_MeteorShower();
};

#pragma once

#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"

// An adjacent unit; a hit takes 2 more life.
class VX_Disintegrate : public VX_AttackSpell {
public:
    static constexpr int kExtraDamage = 2;
    VX_Disintegrate();
};

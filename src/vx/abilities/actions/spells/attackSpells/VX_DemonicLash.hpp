#pragma once

#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"

// A visible unit; any hit takes exactly 2 life.
class VX_DemonicLash : public VX_AttackSpell {
public:
    static constexpr int kExactDamage = 2;
    VX_DemonicLash();
};

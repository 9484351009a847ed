#pragma once

#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"

// A visible unit on the caster's row, column or diagonal, and every unit between them.
class VX_LightningBolt : public VX_AttackSpell {
public:
    VX_LightningBolt();

private:
    void targetBetweenUserAndPrimary();
};

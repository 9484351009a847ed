#pragma once

#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"

// Every visible enemy; a unit it damages is stunned.
class VX_Blizzard : public VX_AttackSpell {
public:
    int actionGroup() const override { return STUNNING_DESTRUCTION; }
    VX_Blizzard();
};

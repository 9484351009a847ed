#pragma once

#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"

// A visible unit; a unit it damages is stunned.
class VX_IceShards : public VX_AttackSpell {
public:
    int actionGroup() const override { return STUNNING_DESTRUCTION; }
    VX_IceShards();
};

#pragma once

#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"

// The deck card "Fire Elemental": places a Fire Elemental around the caster.
class VX_SummonFireElemental : public VX_SummonSpell {
public:
    VX_SummonFireElemental();
};

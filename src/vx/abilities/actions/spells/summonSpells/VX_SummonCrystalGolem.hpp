#pragma once

#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"

// The deck card "Crystal Golem": places a Crystal Golem around the caster.
class VX_SummonCrystalGolem : public VX_SummonSpell {
public:
    VX_SummonCrystalGolem();
};

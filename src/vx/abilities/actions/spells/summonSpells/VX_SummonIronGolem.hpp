#pragma once

#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"

// The deck card "Iron Golem": places an Iron Golem around the caster.
class VX_SummonIronGolem : public VX_SummonSpell {
public:
    VX_SummonIronGolem();
};

#pragma once

#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"

// The deck card "Flesh Golem": places a Flesh Golem around the caster.
class VX_SummonFleshGolem : public VX_SummonSpell {
public:
    VX_SummonFleshGolem();
};

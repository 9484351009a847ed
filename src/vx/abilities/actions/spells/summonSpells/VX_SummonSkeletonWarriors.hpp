#pragma once

#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"

// The deck card "Skeleton Warriors": places two Skeleton Warriors around the caster.
class VX_SummonSkeletonWarriors : public VX_SummonSpell {
public:
    VX_SummonSkeletonWarriors();
};

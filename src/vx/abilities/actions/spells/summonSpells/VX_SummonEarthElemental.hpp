#pragma once

#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"

// The deck card "Earth Elemental": places an Earth Elemental around the caster.
class VX_SummonEarthElemental : public VX_SummonSpell {
public:
    VX_SummonEarthElemental();
};

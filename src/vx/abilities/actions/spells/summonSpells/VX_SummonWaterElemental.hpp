#pragma once

#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"

// The deck card "Water Elemental": places a Water Elemental around the caster.
class VX_SummonWaterElemental : public VX_SummonSpell {
public:
    VX_SummonWaterElemental();
};

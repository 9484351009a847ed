#pragma once

#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"

// The deck card "Air Elemental": places an Air Elemental around the caster.
class VX_SummonAirElemental : public VX_SummonSpell {
public:
    VX_SummonAirElemental();
};

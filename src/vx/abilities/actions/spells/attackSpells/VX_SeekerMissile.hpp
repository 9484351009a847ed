#pragma once

#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"

// A unit up to 8 orthogonal steps away; walls block the way, units do not.
class VX_SeekerMissile : public VX_AttackSpell {
public:
    static constexpr int kReach = 8;
    VX_SeekerMissile();
};

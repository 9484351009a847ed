#pragma once

#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"

// A visible unit, and every unit on the eight squares around it.
class VX_FireBall : public VX_AttackSpell {
public:
    VX_FireBall();

private:
    void targetAroundPrimary();
};

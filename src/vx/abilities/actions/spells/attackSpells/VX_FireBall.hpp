#pragma once

#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"

// A visible unit, and every unit on the eight squares around it.
class VX_FireBall : public VX_AttackSpell {
public:
    VX_FireBall();
    // A caster weighed from a square outside the eight around the target, other than its
    // own, splashes alike from all of them.
    bool secondaryDependsOnSquare(const VX_AITarget& primary, const VX_Space* from) const override;

private:
    void targetAroundPrimary();
};

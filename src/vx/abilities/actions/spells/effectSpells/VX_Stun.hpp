#pragma once

#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"

// "Stunned": placed by hits and spells while a command is performed; it ends when the
// unit is attacked or at the end of its owner's turn.
class VX_Stun : public VX_StatusEffectSpell {
public:
    VX_Stun();
    void stun(VX_Unit& unit);

protected:
    Parts customEffect(const std::shared_ptr<VX_GridObject>& target) override;
};

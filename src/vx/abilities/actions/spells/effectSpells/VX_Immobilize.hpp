#pragma once

#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"

// "Immobilized": placed by hits and spells while a command is performed; one object
// per application, kept alive by the removal of its effect.
class VX_Immobilize : public VX_StatusEffectSpell {
public:
    VX_Immobilize();
    void immobilize(VX_Unit& unit);

protected:
    Parts customEffect(const std::shared_ptr<VX_GridObject>& target) override;
};

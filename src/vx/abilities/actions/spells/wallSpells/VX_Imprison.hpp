#pragma once

#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"

// Shuts a unit into a magic wall: its square is a wall for paths and sight until the
// start of the caster's next turn, and a Gateway on the square frees it.
class VX_Imprison : public VX_StatusEffectSpell {
public:
    static constexpr int DISRUPTION = 20;
    static constexpr const char* EFFECT_NAME = "Imprison";

    VX_Imprison();
    int actionGroup() const override { return DISRUPTION; }

protected:
    Parts customEffect(const std::shared_ptr<VX_GridObject>& target) override;
    void customRemoveEffect(const std::shared_ptr<VX_GridObject>& target, const Parts& parts) override;
};

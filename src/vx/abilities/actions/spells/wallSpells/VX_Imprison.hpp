#pragma once

#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"

// Shuts a unit into a magic wall: its square is a wall for paths and sight until the
// start of the caster's next turn, and a Gateway on the square frees it.
class VX_Imprison : public VX_StatusEffectSpell {
public:
    static constexpr const char* EFFECT_NAME = "Imprison";

    VX_Imprison();
    int actionGroup() const override { return DISRUPTION; }
    // Against enemies; a computer player protecting its mage shuts in its own thaumarch.
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    double getEstDamage(const VX_AIUnit& target) const override;

protected:
    Parts customEffect(const std::shared_ptr<VX_GridObject>& target) override;
    void customRemoveEffect(const std::shared_ptr<VX_GridObject>& target, const Parts& parts) override;
};

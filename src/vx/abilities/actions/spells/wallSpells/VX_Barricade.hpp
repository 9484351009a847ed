#pragma once

#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"

// Raises a magic wall on an empty square in view until the start of the caster's next
// turn. The effect sits on the caster; whatever removes the wall ends the effect.
class VX_Barricade : public VX_StatusEffectSpell {
public:
    static constexpr const char* EFFECT_NAME = "Barricade";

    VX_Barricade();
    int actionGroup() const override { return DEFENSIVE_POSITIONING; }

protected:
    void myEffect() override;
    Parts customEffect(const std::shared_ptr<VX_GridObject>& target) override;
    void customRemoveEffect(const std::shared_ptr<VX_GridObject>& target, const Parts& parts) override;
};

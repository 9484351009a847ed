#pragma once

#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"

// Opens a square of wall until the end of the caster's turn, dispels a Barricade wall,
// or frees an imprisoned unit. The effect sits on the caster; when it ends, an opened
// square gets its wall back.
class VX_Gateway : public VX_StatusEffectSpell {
public:
    static constexpr const char* EFFECT_NAME = "Gateway";

    VX_Gateway();
    int actionGroup() const override { return VX_AIAction::MANIPULATION; }

protected:
    void myEffect() override;
    Parts customEffect(const std::shared_ptr<VX_GridObject>& target) override;
    void customRemoveEffect(const std::shared_ptr<VX_GridObject>& target, const Parts& parts) override;

private:
    // Set by customEffect when a magic wall was dispelled: the effect ends at once.
    bool closeAtOnce_ = false;
};

#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// The Paladin's action: the target ally loses every negative status effect.
class VX_Bless : public VX_PlayAndDiscard {
public:
    VX_Bless();
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    double choicePriority() const override { return CHOICE_PRIORITY; }
    inline static int CHOICE_PRIORITY = 0;

protected:
    void myEffect() override;
};

#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// Removes every status effect, positive and negative, from the target unit.
class VX_DispelMagic : public VX_PlayAndDiscard {
public:
    VX_DispelMagic();
    // Freeing allies counts among the computer player's healing, whatever its group.
    bool isHealingAction() const override { return true; }

protected:
    void myEffect() override;
};

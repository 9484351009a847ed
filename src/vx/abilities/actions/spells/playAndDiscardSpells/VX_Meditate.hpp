#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// The Wizard's action: two cards of the deck join the mana pool.
class VX_Meditate : public VX_PlayAndDiscard {
public:
    VX_Meditate();

protected:
    void myEffect() override;
};

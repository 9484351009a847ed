#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// The Wizard's action: the top card of the deck joins the hand.
class VX_Transmute : public VX_PlayAndDiscard {
public:
    VX_Transmute();

protected:
    void myEffect() override;
};

#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// Draws the top card of the deck into the caster's mana pool.
class VX_ManaSurge : public VX_PlayAndDiscard {
public:
    VX_ManaSurge();

protected:
    void myEffect() override;
};

#pragma once

#include "vx/abilities/actions/VX_Spell.hpp"

// Deck card: the caster's owner draws two cards while the hand has room.
class VX_Scribe : public VX_Spell {
public:
    static constexpr int CARDS_DRAWN = 2;

    VX_Scribe();
    int actionGroup() const override { return SCRYING; }
    // While the hand has room.
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
};

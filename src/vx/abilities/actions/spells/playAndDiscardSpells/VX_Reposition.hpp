#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// Swaps the squares of two units.
class VX_Reposition : public VX_PlayAndDiscard {
public:
    VX_Reposition();

protected:
    void myEffect() override;
};

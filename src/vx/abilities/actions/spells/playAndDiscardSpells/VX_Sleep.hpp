#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// Stuns the target enemy.
class VX_Sleep : public VX_PlayAndDiscard {
public:
    VX_Sleep();

protected:
    void myEffect() override;
};

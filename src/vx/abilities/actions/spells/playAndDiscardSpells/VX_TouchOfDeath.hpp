#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// The adjacent target unit loses 2 life.
class VX_TouchOfDeath : public VX_PlayAndDiscard {
public:
    VX_TouchOfDeath();

protected:
    void myEffect() override;
};

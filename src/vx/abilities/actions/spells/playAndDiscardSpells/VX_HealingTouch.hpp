#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// The adjacent target ally recovers 3 lost life.
class VX_HealingTouch : public VX_PlayAndDiscard {
public:
    VX_HealingTouch();
    inline static int CHOICE_PRIORITY = 0;

protected:
    void myEffect() override;
};

#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// Every visible ally recovers 2 lost life.
class VX_GroupHeal : public VX_PlayAndDiscard {
public:
    VX_GroupHeal();
    inline static int CHOICE_PRIORITY = 0;
    inline static bool SHOULD_BE_USED = true;

protected:
    void myEffect() override;
};

#pragma once

#include <memory>

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// Places the player's last defeated hero on the target square with 1 life.
class VX_Revive : public VX_PlayAndDiscard {
public:
    inline static int CHOICE_PRIORITY = 0;

    VX_Revive();
    double choicePriority() const override { return CHOICE_PRIORITY; }
    // The hero the next cast brings back: the last of the player's defeated heroes.
    std::shared_ptr<VX_Unit> unitToRevive() const;

protected:
    void myEffect() override;
};

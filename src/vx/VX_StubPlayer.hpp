#pragma once

#include "vx/VX_Player.hpp"

// A passive party of a tutorial mission: it starts turns like any player, never
// ends one and is never defeated.
class VX_StubPlayer : public VX_Player {
public:
    using VX_Player::VX_Player;
    bool isStub() const override { return true; }
    void endTurn() override {}
    void checkForDefeat() override {}
};

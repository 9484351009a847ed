#pragma once

#include <memory>

#include "vx/VX_Player.hpp"
#include "vx/services/VX_AIServices.hpp"

// A computer player: a player whose turns are planned by its brain on the turn
// controller and played through ordinary commands.
class VX_AI_Player : public VX_Player {
public:
    VX_AI_Player(VX_Engine& engine, const FlatRecord& record, std::vector<ZoneSquare> startZone);
    // The brain that plans; the null brain plans nothing.
    static void setBrainFactory(std::function<std::unique_ptr<VX_AIBrain>()> factory);

    bool hasAIControl = false;
    // Shifts of the discard priority of this player's healing and sacrifice cards, and of
    // its summon cards (0 normally, negative to give such cards up first).
    double healingDiscardMod = 0;
    double summonDiscardMod = 0;
    void startTurn(bool grantRejoinCredit = false) override;
    void endTurn() override;
    void destruct() override;
    void startAITurn();
    void processNextAICommand();
    void unpauseCommandQue();

private:
    std::unique_ptr<VX_AIBrain> brain_;
};

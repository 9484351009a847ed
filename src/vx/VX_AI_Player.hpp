#pragma once

#include <functional>
#include <memory>
#include <string>

#include "vx/VX_Player.hpp"
#include "vx/services/VX_AIServices.hpp"

// A computer player: a player whose turns are planned by its brain on the turn
// controller and played through ordinary commands.
class VX_AI_Player : public VX_Player {
public:
    VX_AI_Player(VX_Engine& engine, const FlatRecord& record, std::vector<ZoneSquare> startZone);
    // Replaces the brain every computer player made afterwards gets; without a factory
    // it is the computer player's own planner.
    static void setBrainFactory(std::function<std::unique_ptr<VX_AIBrain>()> factory);

    // This client has taken charge of the player's turns; never cleared during the battle.
    bool hasAIControl = false;
    // Shifts of the discard priority of this player's healing and sacrifice cards, and of
    // its summon cards (0 normally, negative to give such cards up first).
    double healingDiscardMod = 0;
    double summonDiscardMod = 0;
    // The battle the player belongs to.
    VX_Engine& battle() const { return engine_; }
    // The planning phase in progress.
    std::string activePhase() const { return brain_->activePhase(); }
    void startTurn(bool grantRejoinCredit = false) override;
    void endTurn() override;
    void destruct() override;
    void startAITurn();
    void processNextAICommand();
    void unpauseCommandQue();

private:
    bool watchingReplay() const;
    std::unique_ptr<VX_AIBrain> brain_;
};

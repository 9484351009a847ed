#pragma once

#include <string>

class VX_AI_Player;

// The planning side of a computer player. The null brain plans nothing, so a computer
// player's turn waits for its "eT"; tests install brains of their own.
class VX_AIBrain {
public:
    virtual ~VX_AIBrain() = default;
    // Every client, at the start of the player's turn (the thought log's start line).
    virtual void beginTurn(VX_AI_Player&) {}
    // On the turn controller, once the turn has started: the brain takes the turn.
    virtual void takeTurn(VX_AI_Player& player) { startAITurn(player); }
    // The planning start; "rAI" calls it directly for a turn rebuilt from a command list.
    virtual void startAITurn(VX_AI_Player&) {}
    virtual void processNextAICommand(VX_AI_Player&) {}
    virtual void unpauseCommandQue(VX_AI_Player&) {}
    // Every client, at the end of the player's turn.
    virtual void endTurn(VX_AI_Player&) {}
    virtual void clearPlan() {}
    // The planning phase in progress, which some actions read to judge targets.
    virtual std::string activePhase() const { return "start"; }
};

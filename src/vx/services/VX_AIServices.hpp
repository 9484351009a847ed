#pragma once

class VX_AI_Player;

// The planning side of a computer player. Until the computer player exists the
// null brain plans nothing, so a computer player's turn waits for its "eT".
class VX_AIBrain {
public:
    virtual ~VX_AIBrain() = default;
    virtual void startAITurn(VX_AI_Player&) {}
    virtual void processNextAICommand(VX_AI_Player&) {}
    virtual void unpauseCommandQue(VX_AI_Player&) {}
    virtual void clearPlan() {}
};

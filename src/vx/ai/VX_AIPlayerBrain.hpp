#pragma once

#include <memory>

#include "vx/ai/VX_AIHost.hpp"
#include "vx/ai/VX_AITurn.hpp"
#include "vx/services/VX_AIServices.hpp"

class VX_AI_Player;
class VX_Engine;
class VX_Player;

// The computer player's brain on a real battle: it plans through VX_AITurn and answers
// the turn's questions from the player, its engine and the board.
class VX_AIPlayerBrain : public VX_AIBrain, public VX_AIHost {
public:
    VX_AIPlayerBrain() = default;

    // VX_AIBrain.
    void beginTurn(VX_AI_Player& player) override;
    void takeTurn(VX_AI_Player& player) override;
    void startAITurn(VX_AI_Player& player) override;
    void processNextAICommand(VX_AI_Player& player) override;
    void unpauseCommandQue(VX_AI_Player& player) override;
    void endTurn(VX_AI_Player& player) override;
    void clearPlan() override;
    std::string activePhase() const override { return turn_.activePhase(); }
    // The turn, answered for the given player (tools that judge a position without playing it).
    VX_AITurn& turnFor(VX_AI_Player& player) {
        bind(player);
        return turn_;
    }

    // VX_AIHost.
    void think(const std::string& line) override;
    void clearThoughts() override;
    bool gameOver() const override;
    bool isPracticeGame() const override;
    bool isPaused() const override;
    bool engineSettled() const override;
    bool engineIdle() const override;
    std::string playerName() const override;
    std::string playerColor() const override;
    std::vector<VX_AIUnit*> units() const override;
    std::vector<VX_AIUnit*> enemyUnits() const override;
    std::vector<VX_AIUnit*> allyUnits() const override;
    std::vector<VX_AIAction*> handActions() const override;
    std::vector<VX_AIAction*> manaActions() const override;
    int summonCardsInPlay() const override;
    int maxSummons() const override;
    std::string unitLabel(const VX_AIUnit& unit) const override;
    std::string targetActionVerb(const VX_AIAction& action) const override;
    std::string targetType(const VX_AIAction& action) const override;
    bool isInHand(const VX_AIAction& action) const override;
    void calculateMovementDistances(VX_Space* origin) override;
    int pathLength(VX_Space* square) const override;
    bool squareOccupied(VX_Space* square) const override;
    void phaseChanged(const std::string& phase) override;
    void discardModsChanged(const VX_AICards::DiscardMods& mods) override;
    bool unitAlive(const VX_AIUnit* unit) const override;
    void applyHealChoice(const VX_AICards::HealChoice& choice) override;
    bool simulatePlacement(VX_AIAction& action, VX_Space* square, double& threat) override;
    void waitFrames(int frames, std::function<void()> fn) override;
    bool useAction(VX_AIAction& action, const std::vector<VX_AITarget>& primary,
                   const std::vector<VX_AIUnit*>& secondary, const std::vector<VX_AIAction*>& cards) override;
    void discard(VX_AIAction& card) override;
    void endTurn() override;

    // The judgement of simulatePlacement for any player of the engine (the hints judge the
    // human player's summons by it).
    static bool simulatePlacementFor(VX_Engine& engine, VX_Player& player, VX_AIAction& action, VX_Space* square,
                                     double& threat);

private:
    VX_Engine* engine() const;
    void bind(VX_AI_Player& player) { player_ = &player; }

    VX_AI_Player* player_ = nullptr;
    VX_AITurn turn_{*this};
};

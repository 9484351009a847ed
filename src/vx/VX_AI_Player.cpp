/*
 * Wraps a player's turn around a brain that plans it. The brain is told of a turn before the base
 * class starts it and may act only afterwards; at the end it is told first again.
 */
#include "vx/VX_AI_Player.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/ai/VX_AIPlayerBrain.hpp"

namespace {
// The static is made on first use, so a factory can be set at any point of program start.
std::function<std::unique_ptr<VX_AIBrain>()>& brainFactory() {
    static std::function<std::unique_ptr<VX_AIBrain>()> f;
    return f;
}
}  // namespace

void VX_AI_Player::setBrainFactory(std::function<std::unique_ptr<VX_AIBrain>()> factory) {
    brainFactory() = std::move(factory);
}

VX_AI_Player::VX_AI_Player(VX_Engine& engine, const FlatRecord& record, std::vector<ZoneSquare> zone)
    : VX_Player(engine, record, std::move(zone)) {
    isBot = true;
    brain_ = brainFactory() ? brainFactory()() : std::make_unique<VX_AIPlayerBrain>();
    // A factory may return null; the plain brain then stands in, so the other methods use brain_
    // without checking it.
    if (!brain_) brain_ = std::make_unique<VX_AIBrain>();
}

void VX_AI_Player::startTurn(bool grantRejoinCredit) {
    if (!engine_.runningCommandList() && (engine_.isGameHost() || engine_.isSinglePlayerGame()))
        hasAIControl = true;
    if (engine_.log) engine_.log->clearAILog();
    brain_->beginTurn(*this);
    VX_Player::startTurn(grantRejoinCredit);
    // These conditions are read after the base start, so the brain acts on the state that call
    // leaves.
    if (engine_.isTurnController() && engine_.isPlayerTakingTurn(*this) && !watchingReplay())
        brain_->takeTurn(*this);
}

// A watched replay only shows what was recorded: its computer players never act.
bool VX_AI_Player::watchingReplay() const {
    return engine_.VXMain && engine_.VXMain->watchingReplay();
}

void VX_AI_Player::endTurn() {
    brain_->endTurn(*this);
    VX_Player::endTurn();
}

void VX_AI_Player::destruct() {
    brain_->clearPlan();
    VX_Player::destruct();
}

void VX_AI_Player::startAITurn() {
    if (!watchingReplay()) brain_->startAITurn(*this);
}

void VX_AI_Player::processNextAICommand() {
    brain_->processNextAICommand(*this);
}

void VX_AI_Player::unpauseCommandQue() {
    brain_->unpauseCommandQue(*this);
}

#include "vx/VX_AI_Player.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"

namespace {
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
    brain_ = brainFactory() ? brainFactory()() : nullptr;
    if (!brain_) brain_ = std::make_unique<VX_AIBrain>();
}

void VX_AI_Player::startTurn(bool grantRejoinCredit) {
    if (!engine_.runningCommandList() && (engine_.isGameHost() || engine_.isSinglePlayerGame())) hasAIControl = true;
    if (engine_.log) engine_.log->clearAILog();
    VX_Player::startTurn(grantRejoinCredit);
    if (engine_.isTurnController() && engine_.isPlayerTakingTurn(*this)) startAITurn();
}

void VX_AI_Player::endTurn() {
    brain_->clearPlan();
    VX_Player::endTurn();
}

void VX_AI_Player::destruct() {
    brain_->clearPlan();
    VX_Player::destruct();
}

void VX_AI_Player::startAITurn() { brain_->startAITurn(*this); }

void VX_AI_Player::processNextAICommand() {
    if (engine_.gameOver || engine_.isPracticeGame) {
        if (engine_.log) engine_.log->appendToAI("processNextAICommand: the game is over");
        return;
    }
    brain_->processNextAICommand(*this);
}

void VX_AI_Player::unpauseCommandQue() { brain_->unpauseCommandQue(*this); }

/*
 * Counts a player's absence against game time and turns the badge from a countdown into a drop
 * button when the allowance reaches zero. startTimer fixes the reference moment and registers a
 * repeating tick; tick works out the remainder from the engine's clock instead of subtracting a
 * step, so late ticks do not add up to an error. stopTimer writes the remainder back to
 * disconnectTimeLeft, where the next absence starts. After destruct both pointers are null and the
 * methods that need them do nothing.
 */
#include "vx/VX_DropTimer.hpp"

#include <string>

#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"
#include "vx/services/VX_Text.hpp"

VX_DropTimer::VX_DropTimer(VX_Engine& engine, VX_Player& player) : engine_(&engine), player_(&player) {
    auto& badge = player.playerBadge;
    badge.dropButtonEnabled = false;
    badge.dropButtonVisible = false;
    badge.dropTimerText.clear();
    badge.dropTimerVisible = true;
    timeElapsedAtDisconnect = engine.timeElapsed();
}

VX_DropTimer::~VX_DropTimer() { destruct(); }

// Negative input counts as zero. 89500 ms gives (89500 + 500) / 1000 = 90 seconds and "1:30",
// while 89499 ms gives 89 seconds and "1:29".
std::string VX_DropTimer::countdownText(std::int64_t ms) {
    if (ms < 0) ms = 0;
    const std::int64_t seconds = (ms + 500) / 1000;
    return std::to_string(seconds / 60) + ":" + Utils::formatNumDigits(seconds % 60, 2);
}

bool VX_DropTimer::isRunning() const { return engine_ && ticker_ != 0 && engine_->scheduler.isActive(ticker_); }

void VX_DropTimer::startTimer(std::int64_t atDisconnect) {
    if (!engine_) return;
    timeElapsedAtDisconnect = atDisconnect;
    if (ticker_ != 0) engine_->scheduler.cancel(ticker_);
    ticker_ = engine_->scheduler.every(kTickMs, [this] { tick(); });
    // The first step runs at once, so the badge does not wait kTickMs for its text.
    tick();
}

void VX_DropTimer::tick() {
    if (!engine_ || !player_) return;
    timeLeft_ = disconnectTimeLeft - (engine_->timeElapsed() - timeElapsedAtDisconnect);
    if (timeLeft_ < 0) timeLeft_ = 0;
    auto& badge = player_->playerBadge;
    const std::string text = countdownText(timeLeft_);
    if (badge.dropTimerText != text) badge.dropTimerText = text;
    if (timeLeft_ == 0) {
        stopTimer();
        badge.dropButtonMade = true;
        badge.dropButtonVisible = true;
        badge.dropTimerVisible = false;
        badge.dropButtonEnabled = !engine_->isSpectator();
    }
}

void VX_DropTimer::stopTimer() {
    // Only a running countdown has a newer figure; a timer that never ran (made
    // from a joining client's record) keeps the allowance it was given.
    if (isRunning()) disconnectTimeLeft = timeLeft_;
    // Cancelled after the remainder is saved, because isRunning() is false once the ticker is
    // gone.
    if (engine_ && ticker_ != 0) engine_->scheduler.cancel(ticker_);
    ticker_ = 0;
}

void VX_DropTimer::enableAsyncDrop() {
    if (!engine_ || !player_) return;
    if (engine_->VXMain) engine_->VXMain->setAbleToDrop(0);
    auto& badge = player_->playerBadge;
    badge.dropButtonMade = true;
    badge.dropButtonVisible = true;
    badge.dropButtonEnabled = !engine_->isSpectator();
}

void VX_DropTimer::drop() {
    if (!engine_ || !player_) return;
    FlatRecord cmd;
    cmd.set("cT", "dP");
    cmd.set("lC", engine_->log ? engine_->log->cmdIndex() : 0);
    cmd.set("gId", engine_->gameRecordId());
    cmd.set("id", player_->playerId());
    cmd.set("uD", engine_->myName());
    engine_->processCommand(std::move(cmd));
}

// The ticker's callback captures this, so it must not outlive the timer. A second call, such as
// the destructor's, finds nothing left to do.
void VX_DropTimer::destruct() {
    if (engine_ && ticker_ != 0) engine_->scheduler.cancel(ticker_);
    ticker_ = 0;
    player_ = nullptr;
    engine_ = nullptr;
}

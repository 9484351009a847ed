/*
 * Runs the countdown of the current turn and has the controlling client end the turn when it runs
 * out. A tick works out the time used afresh, as engine time minus timeElapsedAtTurnStart minus
 * the total paused, so a late tick adds no error. Pause and resume travel as "pT" and "rT"
 * commands that carry totals, and pauseTimer and resumeTimer set the state from such totals.
 * timeElapsedAtTurnStart is read here but not set, so it must be right before startTimer. A second
 * scheduler entry watches for an unanswered clock request.
 */
#include "vx/VX_TurnTimer.hpp"

#include "platform/core/Trace.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/services/VX_Text.hpp"

VX_TurnTimer::VX_TurnTimer(VX_Engine& engine) : engine_(engine) {}

VX_TurnTimer::~VX_TurnTimer() { stopTicker(); }

void VX_TurnTimer::setTurnTime(int seconds) {
    turnTime_ = seconds < 0 ? 0 : seconds;
    engine_.resourceBar.infinityVisible = turnTime_ == 0;
    // A clock that has shown nothing yet (the battle was untimed until now) shows its time at
    // once, not only from its first tick.
    if (turnTime_ == 0 || turnTimeText.empty()) showTime(0);
}

std::string VX_TurnTimer::timeLeftText(int turnTimeSeconds, std::int64_t usedMs) {
    // Whole seconds used, halves rounded up.
    std::int64_t usedSeconds = usedMs >= 0 ? (usedMs + 500) / 1000 : -((-usedMs + 499) / 1000);
    // The time used can be negative while a credit is unspent: 90 seconds with -10000 ms used
    // leaves 100, shown as "1:40". With 30500 ms used, 31 seconds count and "0:59" is left.
    std::int64_t left = turnTimeSeconds - usedSeconds;
    if (left < 0) left = 0;
    return std::to_string(left / 60) + ":" + Utils::formatNumDigits(left % 60, 2);
}

void VX_TurnTimer::showTime(std::int64_t usedMs) {
    // An untimed turn shows the infinity sign alone: no clock text stands over it.
    turnTimeText = turnTime_ > 0 ? timeLeftText(turnTime_, usedMs) : std::string();
    if (engine_.resourceBar.timeField != turnTimeText) engine_.resourceBar.timeField = turnTimeText;
}

bool VX_TurnTimer::isTicking() const { return ticker_ != 0 && engine_.scheduler.isActive(ticker_); }

void VX_TurnTimer::startTicker() {
    // An entry still running would lose its id here and could no longer be cancelled.
    stopTicker();
    ticker_ = engine_.scheduler.every(kTickMs, [this] { tick(); });
}

void VX_TurnTimer::stopTicker() {
    if (ticker_ != 0) engine_.scheduler.cancel(ticker_);
    ticker_ = 0;
}

void VX_TurnTimer::startTimer(bool withCredit) {
    // A turn that starts after the battle ended (queued before the winner was known) has no clock.
    if (engine_.runningCommandList() || turnTime_ <= 0 || engine_.gameOver) return;
    isPaused = false;
    // The credit counts as time already paused, so the turn gains ten seconds.
    timePausedThisTurn = withCredit ? rejoinBonusTime : 0;
    endTurnIssued_ = false;
    engine_.resourceBar.timeColor = kRunningColor;
    startTicker();
}

void VX_TurnTimer::tick() {
    const std::int64_t used = engine_.timeElapsed() - timeElapsedAtTurnStart - timePausedThisTurn;
    showTime(used);
    // A client that does not control the turn only shows the clock. The limit is compared in
    // 64-bit milliseconds: a turn of 60 seconds is ended at the first tick past 60000 ms.
    if (used > static_cast<std::int64_t>(turnTime_) * 1000 && engine_.isTurnController() && !endTurnIssued_) {
        endTurnIssued_ = true;
        engine_.sendEndTurnCommand();
    }
}

void VX_TurnTimer::sendPauseCommand(bool withCredit, bool send) {
    if (turnTime_ <= 0 || engine_.gameOver) return;
    if (withCredit) timePausedThisTurn += rejoinBonusTime;
    if (isPaused) {
        // A pause already running is closed into the total before the new one starts. Paused at
        // 20000 and sent again at 50000, the total grows by 30000, so the time used stays where it
        // stood.
        timePausedThisTurn += engine_.timeElapsed() - timeElapsedAtPause;
        isPaused = false;
    }
    timeElapsedAtPause = engine_.timeElapsed();
    FlatRecord cmd;
    cmd.set("cT", "pT");
    cmd.set("tE", timeElapsedAtPause);
    cmd.set("tP", timePausedThisTurn);
    engine_.processCommand(std::move(cmd), true, send);
}

void VX_TurnTimer::pauseTimer(std::int64_t timeAtPause, std::int64_t pausedTotal) {
    timeElapsedAtPause = timeAtPause;
    timePausedThisTurn = pausedTotal;
    isPaused = true;
    stopTicker();
    engine_.resourceBar.timeColor = kPausedColor;
    showTime(timeAtPause - timeElapsedAtTurnStart - pausedTotal);
}

void VX_TurnTimer::stopTimer() { pauseTimer(timeElapsedAtPause, timePausedThisTurn); }

void VX_TurnTimer::sendResumeCommand() {
    if (turnTime_ <= 0 || engine_.gameOver || !engine_.isTurnController() || !isPaused) return;
    timePausedThisTurn += engine_.timeElapsed() - timeElapsedAtPause;
    FlatRecord cmd;
    cmd.set("cT", "rT");
    cmd.set("tP", timePausedThisTurn);
    engine_.processCommand(std::move(cmd));
}

void VX_TurnTimer::resumeTimer(std::int64_t pausedTotal) {
    if (turnTime_ <= 0 || engine_.gameOver) return;
    isPaused = false;
    // The total replaces the old one instead of adding to it, so the sender, who added the pause
    // in sendResumeCommand, does not count it twice.
    timePausedThisTurn = pausedTotal;
    engine_.resourceBar.timeColor = kRunningColor;
    startTicker();
}

std::string VX_TurnTimer::getResumeCommand() const {
    FlatRecord cmd;
    cmd.set("cT", "rT");
    cmd.set("tP", timePausedThisTurn);
    return Utils::objectToString(cmd);
}

void VX_TurnTimer::destruct() {
    stopTicker();
    clockAnswered();
}

void VX_TurnTimer::awaitClockAnswer() {
    clockAnswered();
    clockRequestTimeout_ = engine_.scheduler.every(kClockRequestTimeoutMs, [this] {
        // The entry repeats, so its first firing cancels it and the player is told once.
        clockAnswered();
        if (engine_.isClockSynced || engine_.isDestructed()) return;
        platform::trace("VX_TurnTimer: the game host did not answer the clock request");
        VX_PromptRequest prompt;
        prompt.className = "VX_ChoicePrompt";
        prompt.title = "No Answer From The Host";
        prompt.text = "The game's host did not send the state of the battle, so it cannot be shown. "
                      "Leave the game and try to join it again.";
        // The choice holds the engine and not this clock, so it does not depend on the clock still
        // being there.
        VX_Engine* engine = &engine_;
        prompt.choices.emplace_back("Leave Game", [engine] { engine->leaveGame(); });
        engine_.showPrompt(prompt);
    });
}

void VX_TurnTimer::clockAnswered() {
    if (clockRequestTimeout_ != 0) engine_.scheduler.cancel(clockRequestTimeout_);
    clockRequestTimeout_ = 0;
}

bool VX_TurnTimer::awaitsClockAnswer() const {
    return clockRequestTimeout_ != 0 && engine_.scheduler.isActive(clockRequestTimeout_);
}

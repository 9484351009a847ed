#pragma once

#include <cstdint>
#include <string>

#include "vx/services/VX_Timing.hpp"

class VX_Engine;

// The clock of the current turn, kept alike on every client through "pT" and "rT".
class VX_TurnTimer {
public:
    static constexpr std::int64_t rejoinBonusTime = 10000;
    static constexpr std::int64_t kTickMs = 1000;
    static constexpr std::uint32_t kRunningColor = 0xFFFFFF;
    static constexpr std::uint32_t kPausedColor = 0x999999;
    // Clock figures that other clients send (game times, pauses, allowances) are taken
    // within this many ms either way: no battle comes near it, and sums of a few of them
    // stay far from the limits of the arithmetic.
    static constexpr std::int64_t kMaxClockMs = std::int64_t{1} << 40;
    static std::int64_t clampClock(std::int64_t ms) {
        return ms < -kMaxClockMs ? -kMaxClockMs : ms > kMaxClockMs ? kMaxClockMs : ms;
    }
    // How long a joining client waits for the host's answer to its clock request before it
    // tells the player; the answer normally takes one round trip.
    static constexpr std::int64_t kClockRequestTimeoutMs = 30000;

    explicit VX_TurnTimer(VX_Engine& engine);
    ~VX_TurnTimer();

    int turnTime() const { return turnTime_; }
    void setTurnTime(int seconds);

    bool isPaused = false;
    std::int64_t timeElapsedAtTurnStart = 0;
    std::int64_t timeElapsedAtPause = 0;
    std::int64_t timePausedThisTurn = 0;
    std::string turnTimeText;

    void startTimer(bool withCredit = false);
    void stopTimer();
    void sendPauseCommand(bool withCredit = false, bool send = true);
    void pauseTimer(std::int64_t timeAtPause, std::int64_t pausedTotal);
    void sendResumeCommand();
    void resumeTimer(std::int64_t pausedTotal);
    std::string getResumeCommand() const;
    void destruct();
    bool isTicking() const;
    // One tick as the ticker would run it (tests drive it by hand too).
    void tick();
    // The time-left text for a number of milliseconds used.
    static std::string timeLeftText(int turnTimeSeconds, std::int64_t usedMs);

    // The clock request: armed when it is sent, off when the answer comes; past its timeout
    // the player is told, with the way out of the game.
    void awaitClockAnswer();
    void clockAnswered();
    bool awaitsClockAnswer() const;

private:
    void showTime(std::int64_t usedMs);
    void startTicker();
    void stopTicker();
    VX_Engine& engine_;
    int turnTime_ = 0;
    VX_Scheduler::Id ticker_ = 0;
    VX_Scheduler::Id clockRequestTimeout_ = 0;
    // Set once this clock has asked to end the running turn; cleared when a new
    // turn starts, so a turn held up in the queue is not ended twice.
    bool endTurnIssued_ = false;
};

#pragma once

#include <cstdint>
#include <string>

#include "vx/services/VX_Timing.hpp"

class VX_Engine;
class VX_Player;

// One player's disconnect allowance: 90 seconds per game, counted in game time
// so every client shows the same countdown, carried over between absences.
class VX_DropTimer {
public:
    static constexpr std::int64_t kMaxAllowanceMs = 90000;
    static constexpr std::int64_t kTickMs = 1000;

    VX_DropTimer(VX_Engine& engine, VX_Player& player);
    ~VX_DropTimer();

    std::int64_t disconnectTimeLeft = kMaxAllowanceMs;
    std::int64_t timeElapsedAtDisconnect = 0;
    std::int64_t timeLeft() const { return timeLeft_; }

    void startTimer(std::int64_t timeElapsedAtDisconnect);
    void stopTimer();
    void enableAsyncDrop();
    void destruct();
    // One countdown step as the one-second timer runs it.
    void tick();
    // The drop button's action: issues "dP".
    void drop();
    bool isRunning() const;
    // Minutes, ":" and two-digit seconds, seconds rounded half up.
    static std::string countdownText(std::int64_t ms);

private:
    VX_Engine* engine_;
    VX_Player* player_;
    std::int64_t timeLeft_ = kMaxAllowanceMs;
    VX_Scheduler::Id ticker_ = 0;
};

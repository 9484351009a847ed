#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// A repeating timer. Its callback runs only on the main thread, in the Timers phase of the
// frame clock, once for every delay that has passed (at most kMaxCatchUpTicks per frame; a
// timer further behind drops the rest and counts on from now). The owner keeps the timer;
// destroying it stops it.
class Timer {
public:
    using Callback = std::function<void()>;
    static constexpr int kMaxCatchUpTicks = 8;

    explicit Timer(std::int64_t delayMs, Callback onTick = {});
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setCallback(Callback onTick) { callback_ = std::move(onTick); }
    // Starts counting a delay from now; starting a running timer changes nothing.
    void start();
    void stop();
    // Stops and sets the tick count back to 0.
    void reset();

    bool running() const { return running_; }
    std::int64_t currentCount() const { return count_; }
    std::int64_t delay() const { return delayMs_; }
    // A delay below 1 ms is taken as 1 ms. A running timer counts the new delay from now.
    void setDelay(std::int64_t delayMs);

    // Runs what fell due; the frame clock's Timers phase calls it.
    static void runDue();

private:
    friend struct TimerService;
    std::uint64_t id_;
    std::int64_t delayMs_;
    std::int64_t nextDueMs_ = 0;
    std::int64_t count_ = 0;
    bool running_ = false;
    Callback callback_;
};

namespace detail {
// Makes sure the Timers phase of the frame clock drives timers and frame stepping.
void ensureTimersPhase();
}  // namespace detail

}  // namespace platform

#pragma once

#include <atomic>
#include <chrono>

namespace vxserver {

// The clock of the server's time rules (login back-off, idle and login limits, message
// rate, chat and registration windows): the machine's steady clock, which a test can hold
// still and move by hand, so that a rule is seen without waiting for it.
struct ServerClock {
    using duration = std::chrono::steady_clock::duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::steady_clock::time_point;
    static constexpr bool is_steady = true;

    static time_point now() {
        if (manual_.load()) return time_point(duration(manualNow_.load()));
        return std::chrono::steady_clock::now() + duration(offset_.load());
    }
    // Holds the clock at its current reading; it moves only through advance.
    static void useManualTime() {
        manualNow_ = now().time_since_epoch().count();
        manual_ = true;
    }
    // Back to the machine's pace, from the current reading: the clock never runs back.
    static void useRealTime() {
        if (!manual_.load()) return;
        offset_ = manualNow_.load() - std::chrono::steady_clock::now().time_since_epoch().count();
        manual_ = false;
    }
    static void advance(duration step) {
        if (step <= duration::zero()) return;
        if (manual_.load()) manualNow_ += step.count();
        else offset_ += step.count();
    }

private:
    static inline std::atomic<bool> manual_{false};
    static inline std::atomic<rep> manualNow_{0};
    static inline std::atomic<rep> offset_{0};
};

}  // namespace vxserver

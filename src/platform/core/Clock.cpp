/*
 * Gives one process-wide reading from either the steady clock, counted from a base, or a stored
 * value that moves only by explicit steps. Going back to real time makes the manual reading the
 * new base, so the two join without a jump. Frame steps count only while both manual mode and
 * per-frame advance are on. The calendar conversion uses none of this state.
 */
#include "platform/core/Clock.hpp"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/Timer.hpp"

namespace platform {
namespace {

using Steady = std::chrono::steady_clock;

struct ClockState {
    Steady::time_point realStart = Steady::now();
    std::int64_t realBaseMs = 0;  // reading at realStart
    bool manual = false;
    // Keeps fractions, so short frames add up: two steps of 16.67 ms read as 33, not 32.
    double manualMs = 0;
    bool perFrame = false;
};

ClockState& st() {
    static ClockState s;
    return s;
}

// Initialised before main, so "since start" counts from program start.
[[maybe_unused]] const bool kStarted = (st(), true);

}  // namespace

std::int64_t Clock::nowMs() {
    const auto& s = st();
    if (s.manual) return static_cast<std::int64_t>(std::floor(s.manualMs));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - s.realStart);
    return s.realBaseMs + elapsed.count();
}

void Clock::useManualTime(std::int64_t startMs) {
    auto& s = st();
    s.manual = true;
    s.manualMs = static_cast<double>(startMs);
}

void Clock::useRealTime() {
    auto& s = st();
    // Without this, a call in real mode would set the reading back to the old base.
    if (!s.manual) return;
    s.realBaseMs = static_cast<std::int64_t>(std::floor(s.manualMs));
    s.realStart = Steady::now();
    s.manual = false;
    s.perFrame = false;
}

bool Clock::isManual() { return st().manual; }

void Clock::advanceMs(std::int64_t ms) {
    auto& s = st();
    if (s.manual && ms > 0) s.manualMs += static_cast<double>(ms);
}

void Clock::setAdvancePerFrame(bool on) {
    st().perFrame = on;
    if (on) detail::ensureTimersPhase();
}

bool Clock::advancesPerFrame() { return st().perFrame; }

void Clock::stepFrame(double frameMs) {
    auto& s = st();
    if (s.manual && s.perFrame && frameMs > 0) s.manualMs += frameMs;
}

LocalTime Clock::localTime(std::int64_t epochSeconds) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    LocalTime out;
    // A time that cannot be converted gives the defaults of LocalTime.
    if (!localtime_r(&t, &tm)) return out;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    out.weekday = tm.tm_wday;
    return out;
}

}  // namespace platform

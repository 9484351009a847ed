#pragma once

#include <cstdint>

namespace platform {

// A calendar moment in the device's local time.
struct LocalTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 is Sunday
};

// The program's millisecond clock since start, monotonic and signed. Tests and headless
// runs switch it to a manual source that moves only when told to, or by one frame's
// duration on every frame of the frame clock.
class Clock {
public:
    Clock() = delete;

    static std::int64_t nowMs();

    // Manual source starting at startMs; it moves only through advanceMs or frame stepping.
    static void useManualTime(std::int64_t startMs = 0);
    // Back to the machine's clock, continuing from the current reading.
    static void useRealTime();
    static bool isManual();
    // Moves the manual clock forward (negative steps are ignored: the clock never runs back).
    static void advanceMs(std::int64_t ms);
    // In manual mode, advance by one frame's duration in the Timers phase of every frame
    // (headless runs). Turning it on registers with the frame clock; call again after
    // the frame clock was reset for a test.
    static void setAdvancePerFrame(bool on);
    static bool advancesPerFrame();

    // The local calendar time of a Unix time in seconds.
    static LocalTime localTime(std::int64_t epochSeconds);

    // Called by the timer service once per frame; not for general use.
    static void stepFrame(double frameMs);
};

}  // namespace platform

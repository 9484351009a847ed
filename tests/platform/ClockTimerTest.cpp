/*
 * Tests the manual clock, the frame clock and the timers that depend on both. Time moves only when
 * a test advances it or turns on frame stepping, and timers fire only inside a frame clock tick,
 * so a test needs both steps to see a callback. Clock and FrameClock are shared by the whole
 * process, which is why the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Timer.hpp"

using platform::Clock;
using platform::FrameClock;
using platform::Timer;

class ClockTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameClock::instance().resetForTests();
        Clock::useManualTime(1000);
    }
    // Undoes the settings a test may have left behind; a later test would otherwise inherit a
    // frozen or frame-stepped clock.
    void TearDown() override {
        Clock::setAdvancePerFrame(false);
        Clock::useRealTime();
        FrameClock::instance().resetForTests();
    }
    // The clock moves first, so the tick already sees the new time. However large ms is, this is a
    // single frame, and that is how the tests make a timer fall behind.
    void advanceAndTick(std::int64_t ms) {
        Clock::advanceMs(ms);
        FrameClock::instance().tick();
    }
};

TEST_F(ClockTimerTest, ManualClockMovesOnlyForward) {
    EXPECT_EQ(Clock::nowMs(), 1000);
    Clock::advanceMs(250);
    EXPECT_EQ(Clock::nowMs(), 1250);
    // A negative step is ignored, not subtracted.
    Clock::advanceMs(-500);
    EXPECT_EQ(Clock::nowMs(), 1250);
    FrameClock::instance().tick();
    EXPECT_EQ(Clock::nowMs(), 1250);  // no frame stepping asked for
}

TEST_F(ClockTimerTest, RealClockContinuesFromManualReading) {
    Clock::advanceMs(5000);
    Clock::useRealTime();
    const auto now = Clock::nowMs();
    // The manual reading was 1000 + 5000 = 6000, and real time counts on from there. The upper
    // bound allows one second for the switch itself.
    EXPECT_GE(now, 6000);
    EXPECT_LT(now, 7000);
    EXPECT_GE(Clock::nowMs(), now);
}

TEST_F(ClockTimerTest, FrameSteppingAdvancesOneFramePerTick) {
    Clock::setAdvancePerFrame(true);
    FrameClock::instance().tickFrames(4);
    // The default rate is 40 frames a second, 25 ms each. The background rate below steps 250 ms,
    // so the clock goes from 1100 to 1350.
    EXPECT_EQ(Clock::nowMs(), 1000 + 4 * 25);
    FrameClock::instance().setFrameRate(FrameClock::kBackgroundFps);
    FrameClock::instance().tick();
    EXPECT_EQ(Clock::nowMs(), 1100 + 250);
}

TEST_F(ClockTimerTest, HeadlessSecondTimerFiresEvery40Frames) {
    Clock::setAdvancePerFrame(true);
    std::vector<std::int64_t> firedOnFrames;
    Timer turnClock(1000, [&] { firedOnFrames.push_back(FrameClock::instance().frameNumber()); });
    turnClock.start();
    FrameClock::instance().tickFrames(120);
    // 1000 ms at 25 ms a frame is 40 frames, with no drift over three rounds.
    EXPECT_EQ(firedOnFrames, (std::vector<std::int64_t>{40, 80, 120}));
}

TEST_F(ClockTimerTest, TimerFiresOnlyInTheTimersPhase) {
    std::vector<std::string> order;
    Timer timer(1000, [&] { order.push_back("timer"); });
    FrameClock::instance().addListener(FrameClock::Phase::Events, [&] { order.push_back("events"); });
    FrameClock::instance().addListener(FrameClock::Phase::FrameProcesses, [&] { order.push_back("frame"); });
    timer.start();
    EXPECT_TRUE(timer.running());
    Clock::advanceMs(999);
    FrameClock::instance().tick();
    EXPECT_EQ(timer.currentCount(), 0);
    Clock::advanceMs(1);
    EXPECT_EQ(timer.currentCount(), 0);  // nothing runs outside a frame
    FrameClock::instance().tick();
    EXPECT_EQ(timer.currentCount(), 1);
    // The first tick, at 999 ms, has no "timer" entry. In the second it falls between events and
    // frame processes, though the timer was created before both listeners.
    EXPECT_EQ(order, (std::vector<std::string>{"events", "frame", "events", "timer", "frame"}));
}

TEST_F(ClockTimerTest, CatchesUpMissedTicksUpToTheLimit) {
    int ticks = 0;
    Timer fast(10, [&] { ++ticks; });
    fast.start();
    advanceAndTick(25);
    // Ticks were due at 10 and 20 ms. The 5 ms left over still count, so 5 more bring the third.
    EXPECT_EQ(ticks, 2);
    advanceAndTick(5);  // 30 ms: the third tick
    EXPECT_EQ(ticks, 3);
    // A hundred ticks are due at once, but one frame runs no more than kMaxCatchUpTicks of them.
    advanceAndTick(10 * 100);
    EXPECT_EQ(ticks, 3 + Timer::kMaxCatchUpTicks);
    // The rest is dropped: the next tick falls one delay after this frame.
    advanceAndTick(9);
    EXPECT_EQ(ticks, 3 + Timer::kMaxCatchUpTicks);
    advanceAndTick(1);
    EXPECT_EQ(ticks, 4 + Timer::kMaxCatchUpTicks);
}

TEST_F(ClockTimerTest, StopResetAndRestart) {
    int ticks = 0;
    Timer t(15, [&] { ++ticks; });
    t.start();
    advanceAndTick(15);
    t.stop();
    advanceAndTick(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(t.currentCount(), 1);
    t.start();
    // Time spent stopped isn't made up: after the restart a full delay of 15 ms brings one tick,
    // and the count goes on from 1. Only reset() puts it back to 0.
    advanceAndTick(15);
    EXPECT_EQ(t.currentCount(), 2);
    t.reset();
    EXPECT_FALSE(t.running());
    EXPECT_EQ(t.currentCount(), 0);
}

TEST_F(ClockTimerTest, TimerMayStopOrDestroyItselfInItsCallback) {
    std::unique_ptr<Timer> doomed;
    int doomedTicks = 0, otherTicks = 0;
    // Destroys the timer while its own callback is running. Five ticks are due in this frame, so
    // the catch-up must end after the first without touching the timer again, and the other timer
    // must still get all five.
    doomed = std::make_unique<Timer>(10, [&] {
        ++doomedTicks;
        doomed.reset();
    });
    Timer other(10, [&] { ++otherTicks; });
    doomed->start();
    other.start();
    advanceAndTick(50);
    EXPECT_EQ(doomedTicks, 1);
    EXPECT_EQ(otherTicks, 5);

    Timer selfStop(10);
    selfStop.setCallback([&] { selfStop.stop(); });
    selfStop.start();
    advanceAndTick(50);
    // stop() also cuts off the catch-up in progress: 50 ms would have allowed five ticks.
    EXPECT_EQ(selfStop.currentCount(), 1);
}

TEST_F(ClockTimerTest, TimersKeepWorkingAfterTheFrameClockIsReset) {
    int ticks = 0;
    Timer t(10, [&] { ++ticks; });
    // The reset comes between construction and start(), so a timer can't count on a frame clock
    // registration made in its constructor surviving.
    FrameClock::instance().resetForTests();
    t.start();
    advanceAndTick(10);
    EXPECT_EQ(ticks, 1);
}

TEST(ClockLocalTime, BreaksEpochSecondsIntoLocalCalendar) {
    std::tm tm{};
    tm.tm_year = 2012 - 1900;
    tm.tm_mon = 6;
    tm.tm_mday = 4;
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 7;
    // -1 lets mktime work out daylight saving itself. It reads the fields as local time, so the
    // round trip doesn't depend on the machine's time zone.
    tm.tm_isdst = -1;
    const auto t = Clock::localTime(static_cast<std::int64_t>(std::mktime(&tm)));
    EXPECT_EQ(t.year, 2012);
    // tm_mon counts from 0, the month in the result from 1.
    EXPECT_EQ(t.month, 7);
    EXPECT_EQ(t.day, 4);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 7);
}

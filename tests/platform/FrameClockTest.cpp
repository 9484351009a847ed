/*
 * Ticks the shared frame clock by hand and checks the order of its phases, removal during a tick
 * and one-time requests before rendering.
 */
#include "platform/core/FrameClock.hpp"

#include <gtest/gtest.h>

#include <string>

using platform::FrameClock;

// The clock is a single shared instance, so it is reset on both sides of each test. Otherwise
// listeners holding references to a finished test's locals could still be called.
class FrameClockTest : public ::testing::Test {
protected:
    void SetUp() override { FrameClock::instance().resetForTests(); }
    void TearDown() override { FrameClock::instance().resetForTests(); }
    FrameClock& clock = FrameClock::instance();
};

TEST_F(FrameClockTest, PhasesRunInFrameOrder) {
    std::string order;
    clock.addListener(FrameClock::Phase::Render, [&] { order += "R"; });
    clock.addListener(FrameClock::Phase::FrameProcesses, [&] { order += "F"; });
    // Phases are registered out of order to show that the phase decides, not registration. A
    // request made during Events is still served in the same tick, just before Render.
    clock.addListener(FrameClock::Phase::Events, [&] {
        order += "E";
        clock.requestPreRender([&] { order += "P"; });
    });
    clock.addListener(FrameClock::Phase::Timers, [&] { order += "T"; });
    clock.tick();
    EXPECT_EQ(order, "ETFPR");
    EXPECT_EQ(clock.frameNumber(), 1);
}

TEST_F(FrameClockTest, ListenerRemovedDuringTickDoesNotRunLater) {
    int late = 0;
    FrameClock::ListenerId lateId = 0;
    // Events runs ahead of Render, so the removal already takes effect in the first of the three
    // ticks.
    clock.addListener(FrameClock::Phase::Events, [&] { clock.removeListener(lateId); });
    lateId = clock.addListener(FrameClock::Phase::Render, [&] { ++late; });
    clock.tickFrames(3);
    EXPECT_EQ(late, 0);
    EXPECT_FALSE(clock.hasListener(lateId));
}

TEST_F(FrameClockTest, PreRenderRequestIsServedOnce) {
    int notices = 0;
    clock.requestPreRender([&] { ++notices; });
    clock.tickFrames(3);
    EXPECT_EQ(notices, 1);
}

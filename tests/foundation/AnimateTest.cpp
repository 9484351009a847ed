/*
 * Pins down on which frame Animate's delays, tweens, loops and waits act, and how they end. The
 * tests step the shared FrameClock by hand and compare frame numbers or the values written to a
 * Probe. Processes are stepped in the order they were registered, and one added during a pass
 * still gets its first step in that pass; many of the expected numbers follow from this. Clock and
 * engine are shared state, so both are reset around each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Animate.hpp"
#include "platform/core/Easing.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"

using platform::FrameClock;

namespace {

// A plain object with numeric properties that records every write.
class Probe : public platform::PropertyTarget {
public:
    // The transparent comparator lets find() take a string_view without building a std::string.
    std::map<std::string, double, std::less<>> values{{"x", 0}, {"rotation", 0}, {"alpha", 1}};
    std::vector<double> writes;

    bool getNumber(std::string_view name, double& out) const override {
        auto it = values.find(name);
        if (it == values.end()) return false;
        out = it->second;
        return true;
    }
    // An unknown name is refused without creating an entry, as operator[] would, and leaves no
    // trace in writes.
    bool setNumber(std::string_view name, double value) override {
        auto it = values.find(name);
        if (it == values.end()) return false;
        it->second = value;
        writes.push_back(value);
        return true;
    }
};

class AnimateTest : public ::testing::Test {
protected:
    // Some tests also call this inside a loop to begin each case at frame 0. It leaves the probe
    // alone, so those tests reset its values and writes themselves where they matter.
    void SetUp() override {
        clock.resetForTests();
        Animate::resetForTests();
    }
    void TearDown() override {
        Animate::resetForTests();
        clock.resetForTests();
    }
    std::int64_t frame() const { return clock.frameNumber(); }
    // Does nothing when frame n has already been reached.
    void tickUntil(std::int64_t n) {
        while (frame() < n) clock.tick();
    }

    FrameClock& clock = FrameClock::instance();
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
};

}  // namespace

TEST_F(AnimateTest, DelayOfZeroRunsInTheNextPassOrInThisOne) {
    std::vector<std::int64_t> fired;
    Animate::onFramesElapsed(0, [&] { fired.push_back(frame()); });
    EXPECT_TRUE(fired.empty());
    clock.tick();
    EXPECT_EQ(fired, std::vector<std::int64_t>{1});

    // Created from inside a step: runs in the same pass.
    Animate::onFramesElapsed(2, [&] { Animate::onFramesElapsed(0, [&] { fired.push_back(frame()); }); });
    // The outer delay is created at frame 1 and fires at 1 + 2 + 1 = 4. The inner one joins the
    // list during that pass and is reached before the pass ends, hence 4 and not 5.
    tickUntil(10);
    EXPECT_EQ(fired, (std::vector<std::int64_t>{1, 4}));
}

TEST_F(AnimateTest, DelayRunsOnTickNPlusOne) {
    // A delay of n needs n + 1 steps. A negative delay counts as 0, so -4 fires on tick 1.
    const std::pair<int, std::int64_t> cases[] = {{10, 11}, {1, 2}, {-4, 1}, {39, 40}};
    for (const auto& [n, expected] : cases) {
        SetUp();
        std::int64_t firedAt = -1;
        Animate::onFramesElapsed(n, [&] { firedAt = frame(); });
        tickUntil(50);
        EXPECT_EQ(firedAt, expected) << "n = " << n;
    }
}

TEST_F(AnimateTest, ChainedDelaysFireOnTicks11And21) {
    std::vector<std::int64_t> fired;
    Animate::onFramesElapsed(10, [&] {
        fired.push_back(frame());
        // Created during tick 11, this delay takes its first step in the same pass, so its eleven
        // steps end on tick 21, not 22.
        Animate::onFramesElapsed(10, [&] { fired.push_back(frame()); });
    });
    tickUntil(30);
    EXPECT_EQ(fired, (std::vector<std::int64_t>{11, 21}));
}

TEST_F(AnimateTest, TweenWritesIntermediatesThenExactEnd) {
    std::vector<std::pair<std::int64_t, double>> seen;
    int completedAt = -1;
    auto handle = Animate::changeMyPropToOverTime(probe, "x", 100, 10, [&] {
        completedAt = static_cast<int>(frame());
        // The end value is already in place when the callback runs, so a callback may read the
        // property or start the next tween from it.
        EXPECT_EQ(probe->values["x"], 100);  // written before on-complete
    });
    ASSERT_NE(handle, nullptr);
    tickUntil(12);
    const std::vector<double> expected = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    ASSERT_EQ(probe->writes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_DOUBLE_EQ(probe->writes[i], expected[i]);
    EXPECT_EQ(completedAt, 10);
    EXPECT_TRUE(handle->wasCompleted());
    EXPECT_FALSE(handle->isRegistered());
}

TEST_F(AnimateTest, ShortTweensWriteTheEndOnTheFirstTick) {
    for (int d : {1, 0, -3}) {
        SetUp();
        probe->writes.clear();
        Animate::changeMyPropToOverTime(probe, "x", 42, d);
        clock.tick();
        EXPECT_EQ(probe->writes, std::vector<double>{42}) << "d = " << d;
    }
}

TEST_F(AnimateTest, RotationTakesTheShorterWay) {
    struct Case {
        double from, to;
        int frames;
        std::vector<double> writes;
    };
    // In the first case the plain change of 340 is more than half a turn, so it becomes -20, or -5
    // a frame. The last write is the exact target 170, not the equivalent -190.
    const Case cases[] = {
        {-170, 170, 4, {-175, -180, -185, 170}},
        {10, -175, 5, {45, 80, 115, 150, -175}},  // upward, step 175 / 5
        {0, 180, 4, {45, 90, 135, 180}},          // a start of 0 keeps the plain step
        {20, 60, 4, {30, 40, 50, 60}},
    };
    for (const auto& c : cases) {
        SetUp();
        probe->values["rotation"] = c.from;
        probe->writes.clear();
        Animate::changeMyPropToOverTime(probe, "rotation", c.to, c.frames);
        tickUntil(c.frames + 2);
        EXPECT_EQ(probe->writes, c.writes) << c.from << " -> " << c.to;
    }
}

TEST_F(AnimateTest, CurvesGetThePlainChange) {
    probe->values["rotation"] = -170;
    // Passing a curve, even the linear one, turns off the choice of the shorter way: the change
    // stays 340, or 85 a frame.
    Animate::changeMyPropToOverTime(probe, "rotation", 170, 4, {}, platform::Easing::linear);
    tickUntil(5);
    EXPECT_EQ(probe->writes, (std::vector<double>{-85, 0, 85, 170}));

    probe->writes.clear();
    Animate::changeMyPropToOverTime(probe, "x", 100, 4, {}, platform::Easing::quadraticIn);
    tickUntil(10);
    // Quadratic easing squares the elapsed share: a quarter of the time gives 100 * 0.0625 = 6.25.
    EXPECT_EQ(probe->writes, (std::vector<double>{6.25, 25, 56.25, 100}));
}

TEST_F(AnimateTest, RelativeTweenAddsToTheCurrentValue) {
    probe->values["x"] = 5;
    // The target is fixed as 5 + 10 = 15, reached in two steps of 5.
    Animate::changeMyPropByOverTime(probe, "x", 10, 2);
    tickUntil(3);
    EXPECT_EQ(probe->writes, (std::vector<double>{10, 15}));
}

TEST_F(AnimateTest, UnreadablePropertyTracesAndGivesNoHandle) {
    // Covers an unknown property, a null target and the relative variant; each traces one line,
    // returns null and registers nothing.
    platform::TraceCapture trace;
    EXPECT_EQ(Animate::changeMyPropToOverTime(probe, "nope", 1, 5), nullptr);
    EXPECT_EQ(Animate::changeMyPropToOverTime(nullptr, "x", 1, 5), nullptr);
    EXPECT_EQ(Animate::changeMyPropByOverTime(probe, "nope", 1, 5), nullptr);
    EXPECT_EQ(trace.text(),
                                "Error: Property to change must be an existant numerical value\n"
                                "Error: Property to change must be an existant numerical value\n"
                                "Error: Property to change must be an existant numerical value\n");
    EXPECT_EQ(Animate::processCount(), 0);
    EXPECT_FALSE(Animate::isSubscribed());
}

TEST_F(AnimateTest, TweenWhoseTargetIsGoneEndsQuietly) {
    bool completed = false;
    auto handle = Animate::changeMyPropToOverTime(probe, "x", 100, 10, [&] { completed = true; });
    clock.tickFrames(3);
    // The fixture holds the owning pointer, so after the reset below the probe can only survive if
    // the tween owns it too.
    std::weak_ptr<Probe> watch = probe;
    probe.reset();
    EXPECT_TRUE(watch.expired());  // the tween did not keep it alive
    clock.tickFrames(20);
    // With the target gone the process ends without its completion callback, so code that must run
    // in any case cannot rely on that callback.
    EXPECT_FALSE(completed);
    EXPECT_FALSE(handle->isRegistered());
    EXPECT_FALSE(Animate::isSubscribed());
}

TEST_F(AnimateTest, LoopTimingAndSubscriptionEnd) {
    std::vector<std::pair<int, std::int64_t>> iterations;
    std::int64_t completedAt = -1;
    // Iteration 0 runs inside the call. The following ones come 20 + 1 frames apart, so iteration
    // i runs at 21 * i, and completion waits one more interval after the last: 84 + 21 = 105.
    auto handle = Animate::overTimeForLoop(
        20, 5, [&](int i) { iterations.emplace_back(i, frame()); }, [&] { completedAt = frame(); });
    EXPECT_EQ(iterations, (std::vector<std::pair<int, std::int64_t>>{{0, 0}}));  // during the call
    tickUntil(105);
    EXPECT_EQ(iterations, (std::vector<std::pair<int, std::int64_t>>{{0, 0}, {1, 21}, {2, 42}, {3, 63}, {4, 84}}));
    EXPECT_EQ(completedAt, 105);
    EXPECT_TRUE(Animate::isSubscribed());
    clock.tick();  // the first pass that finds nothing registered turns the subscription off
    EXPECT_FALSE(Animate::isSubscribed());
    EXPECT_EQ(Animate::processCount(), 0);
}

TEST_F(AnimateTest, LoopWithIntervalZeroRunsEveryTick) {
    std::vector<std::int64_t> at;
    std::int64_t completedAt = -1;
    Animate::overTimeForLoop(0, 3, [&](int) { at.push_back(frame()); }, [&] { completedAt = frame(); });
    tickUntil(6);
    // Interval 0 still means one frame between iterations, and completion again comes one interval
    // after the last of them.
    EXPECT_EQ(at, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(completedAt, 3);
}

TEST_F(AnimateTest, LoopOfNoIterationsCompletesDuringTheCall) {
    int calls = 0;
    bool completed = false;
    // Completion happens before the call returns, so a callback cannot count on the returned
    // handle being assigned yet.
    auto handle = Animate::overTimeForLoop(5, 0, [&](int) { ++calls; }, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_TRUE(handle->wasCompleted());
    tickUntil(20);
    EXPECT_EQ(calls, 0);
}

TEST_F(AnimateTest, CompletingALoopEarlyCatchesUpInsideTheCall) {
    std::vector<int> order;
    auto handle = Animate::overTimeForLoop(3, 5, [&](int i) { order.push_back(i); }, [&] { order.push_back(-1); });
    tickUntil(4);
    // Interval 3 means a period of 4 frames, so only iterations 0 and 1 have run by frame 4.
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    Animate::completeProcess(handle);
    // The remaining iterations and the completion callback run synchronously, in order, within
    // completeProcess.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, -1}));
    tickUntil(40);
    EXPECT_EQ(order.size(), 6u);
}

TEST_F(AnimateTest, LoopIterationCompletingItsOwnLoop) {
    std::vector<int> order;
    // Declared before the loop starts so that the callback can capture it. Iteration 0 runs while
    // it is still null, which is why the callback acts only from iteration 1.
    AnimateProcessPtr handle;
    handle = Animate::overTimeForLoop(
        1, 4,
        [&](int i) {
            order.push_back(i);
            if (i == 1) Animate::completeProcess(handle);
        },
        [&] { order.push_back(-1); });
    tickUntil(20);
    // The nested completion runs iterations 2 and 3, and nothing is repeated when the outer
    // iteration returns.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, -1}));
}

TEST_F(AnimateTest, CompletingAWaitSkipsItsCallbackButADelayRunsIt) {
    int waitCalls = 0, delayCalls = 0;
    // The condition already holds, but nothing polls it before the first tick, so completing the
    // wait ends it without its callback.
    auto wait = Animate::whenDo([] { return true; }, [&] { ++waitCalls; });
    auto delay = Animate::onFramesElapsed(50, [&] { ++delayCalls; });
    Animate::completeProcess(wait);
    Animate::completeProcess(delay);
    Animate::completeProcess(delay);  // never twice
    EXPECT_EQ(waitCalls, 0);
    EXPECT_EQ(delayCalls, 1);
    tickUntil(60);
    EXPECT_EQ(waitCalls, 0);
    EXPECT_EQ(delayCalls, 1);
}

TEST_F(AnimateTest, WaitPollsFromTheFirstTickAndRunsOnce) {
    int polls = 0, runs = 0;
    std::int64_t ranAt = -1;
    Animate::whenDo(
        [&] {
            ++polls;
            return frame() >= 3;
        },
        [&] {
            ++runs;
            ranAt = frame();
        });
    EXPECT_EQ(polls, 0);
    tickUntil(10);
    // One poll on each of the ticks 1, 2 and 3; once the condition has held, polling stops.
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranAt, 3);
}

TEST_F(AnimateTest, KilledTweenStaysAndCanStillBeCompletedUntilRemoval) {
    bool completed = false;
    auto handle = Animate::changeMyPropToOverTime(probe, "x", 100, 10, [&] { completed = true; });
    tickUntil(3);
    // Killing only marks the process as inactive. It stays registered until the next pass removes
    // it, and until then completing it still writes the end value and calls back.
    Animate::killProcess(handle);
    Animate::killProcess(handle);  // harmless
    EXPECT_FALSE(handle->isActive());
    EXPECT_EQ(probe->values["x"], 30);
    Animate::completeProcess(handle);  // before the next removal step
    EXPECT_EQ(probe->values["x"], 100);
    EXPECT_TRUE(completed);

    completed = false;
    auto second = Animate::changeMyPropToOverTime(probe, "x", 0, 10, [&] { completed = true; });
    tickUntil(5);
    Animate::killProcess(second);
    clock.tick();  // removal
    Animate::completeProcess(second);
    // The second tween starts from 100 at frame 3 and loses 10 a frame, so it stands at 80 on
    // frame 5. After the removal, completing it changes nothing.
    EXPECT_EQ(probe->values["x"], 80);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(second->wasCompleted());
}

TEST_F(AnimateTest, ProcessKilledLaterInTheListGetsNoTickThatPass) {
    int laterTicks = 0;
    AnimateProcessPtr later;
    // The killer is registered first, so on tick 2 it acts before the other process gets its turn;
    // that one has ticked on frame 1 alone.
    Animate::onFrame([&] {
        if (frame() == 2) Animate::killProcess(later);
    });
    later = Animate::onFrame([&] { ++laterTicks; });
    tickUntil(5);
    EXPECT_EQ(laterTicks, 1);
}

TEST_F(AnimateTest, KillProcessArrayEmptiesTheListEvenOfEndedHandles) {
    std::vector<AnimateProcessPtr> handles;
    handles.push_back(Animate::onFramesElapsed(0, [] {}));
    // Null and already ended handles are allowed in the list, so owners need not prune it first.
    handles.push_back(nullptr);
    handles.push_back(Animate::onFramesElapsed(1, [] {}));
    tickUntil(10);
    Animate::killProcessArray(handles);
    EXPECT_TRUE(handles.empty());

    int ticks = 0;
    handles.push_back(Animate::onFrame([&] { ++ticks; }));
    handles.push_back(Animate::onFrame([&] { ++ticks; }));
    clock.tick();
    Animate::killProcessArray(handles);
    clock.tickFrames(3);
    // Two processes ran for one tick each before they were killed.
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(Animate::isSubscribed());
}

TEST_F(AnimateTest, KillAllProcessesTracesTheCount) {
    int ticks = 0;
    Animate::onFrame([&] { ++ticks; });
    Animate::onFramesElapsed(10, [&] { ++ticks; });
    Animate::whenDo([] { return false; }, [] {});
    platform::TraceCapture trace;
    Animate::killAllProcesses();
    // The count takes in processes of each kind started here: the frame callback, the delay and
    // the wait.
    EXPECT_EQ(trace.text(), "Killing all Animate processes... (3 running)\n");
    clock.tickFrames(20);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(Animate::processCount(), 0);
}

TEST_F(AnimateTest, IdleEngineIsNotSubscribed) {
    EXPECT_FALSE(Animate::isSubscribed());
    auto h = Animate::onFrame([] {});
    EXPECT_TRUE(Animate::isSubscribed());
    Animate::killProcess(h);
    clock.tick();  // removal, then nothing left
    EXPECT_FALSE(Animate::isSubscribed());
}

TEST_F(AnimateTest, ManyProcessesCreatedInCallbacksDoNotRecurse) {
    // A long chain of zero delays each started from the previous one's callback runs in one
    // pass by the index walk, not by nesting calls.
    int remaining = 20000;
    // Captures itself by reference because it is not yet initialized at this point; it must
    // outlive the chain, which it does as the single tick below finishes all 20000 links.
    std::function<void()> next = [&] {
        if (--remaining > 0) Animate::onFramesElapsed(0, next);
    };
    Animate::onFramesElapsed(0, next);
    clock.tick();
    EXPECT_EQ(remaining, 0);
}

TEST(AnimateGroupTest, KillingAGroupStopsOnlyItsProcessesAndThoseTheyStarted) {
    platform::FrameClock::instance().resetForTests();
    Animate::resetForTests();
    const Animate::Group battle = Animate::newGroup();
    int program = 0, battleTicks = 0, child = 0;
    auto programProcess = Animate::onFrame([&] { ++program; });
    AnimateProcessPtr started;
    {
        Animate::GroupScope scope(battle);
        Animate::onFrame([&] { ++battleTicks; });
        // Fires on tick 2, when the scope below has long closed. The process it starts still
        // belongs to the battle group, because a callback runs in the group of its own process.
        Animate::onFramesElapsed(1, [&] { started = Animate::onFrame([&] { ++child; }); });
    }
    EXPECT_EQ(Animate::currentGroup(), 0);
    platform::FrameClock::instance().tickFrames(4);
    ASSERT_TRUE(started);
    // The repeating callback and the child it gained; the delay has ended and no longer counts.
    EXPECT_EQ(Animate::groupProcessCount(battle), 2);
    Animate::killGroup(battle);
    const int battleBefore = battleTicks, childBefore = child, programBefore = program;
    platform::FrameClock::instance().tickFrames(3);
    EXPECT_EQ(battleTicks, battleBefore);
    EXPECT_EQ(child, childBefore);
    EXPECT_EQ(program, programBefore + 3);
    EXPECT_TRUE(programProcess->isActive());
    // There is no fixture here, so the shared engine and clock are reset by hand for the tests
    // that follow.
    Animate::resetForTests();
    platform::FrameClock::instance().resetForTests();
}

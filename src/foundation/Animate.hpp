#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "platform/PropertyTarget.hpp"
#include "platform/core/FrameClock.hpp"

// The frame-counted process engine: every delay, tween, periodic call and polled wait is a
// process advanced once per display frame, in creation order, in the FrameProcesses phase.
// Durations are counted in frames. The engine listens to the frame clock only while it has
// processes.
class Animate {
public:
    Animate() = delete;

    using Callback = std::function<void()>;
    using LoopFunction = std::function<void(int)>;
    using Condition = std::function<bool()>;
    // (ticks elapsed, start value, total change, duration in ticks) -> value.
    using EaseFunction = std::function<double(double, double, double, double)>;

    // Runs completeFunction on the process's tick n + 1.
    static AnimateProcessPtr onFramesElapsed(int frameTimer, Callback completeFunction);
    // Runs the function on every tick until killed or completed.
    static AnimateProcessPtr onFrame(Callback frameFunction);
    // Tweens a numeric property to finishState over duration frames. The target is held
    // weakly: a tween whose target is gone ends quietly. Gives null (and traces) when the
    // property cannot be read.
    static AnimateProcessPtr changeMyPropToOverTime(const std::shared_ptr<platform::PropertyTarget>& thisClip,
                                                    std::string_view prop, double finishState, int duration,
                                                    Callback onChangeComplete = {}, EaseFunction easeFunction = {});
    // The same, to the current value plus change, along the straight line.
    static AnimateProcessPtr changeMyPropByOverTime(const std::shared_ptr<platform::PropertyTarget>& thisClip,
                                                    std::string_view prop, double change, int duration,
                                                    Callback onChangeComplete = {});
    // Runs doFunction(0) during the call, then doFunction(i) every numFrames + 1 ticks, and
    // completeFunction one interval after the last; numIterations of 0 or less completes at once.
    static AnimateProcessPtr overTimeForLoop(int numFrames, int numIterations, LoopFunction doFunction,
                                             Callback completeFunction = {});
    // Polls the condition every tick (never during the call); runs doFunction once when it holds.
    static AnimateProcessPtr whenDo(Condition condition, Callback doFunction);

    // Ends without completion. Null and ended handles are ignored.
    static void killProcess(const AnimateProcessPtr& process);
    // Kills every handle of the list, then empties the list.
    static void killProcessArray(std::vector<AnimateProcessPtr>& processes);
    static void killAllProcesses();

    // Process groups: every process belongs to the group that was current when it was
    // made, and the steps of a process run with its group current, so whatever a battle
    // starts, and whatever that starts in turn, stays in the battle's group. Group 0 is the
    // program's own (loader, screen transitions, lobbies).
    using Group = int;
    static Group newGroup();
    static Group currentGroup();
    // Kills the processes of one group only.
    static void killGroup(Group group);
    static int groupProcessCount(Group group);
    // Makes `group` current for its lifetime.
    class GroupScope {
    public:
        explicit GroupScope(Group group);
        ~GroupScope();
        GroupScope(const GroupScope&) = delete;
        GroupScope& operator=(const GroupScope&) = delete;

    private:
        Group previous_;
    };
    // Runs the completion now when it has not run and the process is still registered.
    static void completeProcess(const AnimateProcessPtr& process);

    // Registered processes (ended ones stay until the next removal step).
    static int processCount();
    // Whether the engine listens to the frame clock now.
    static bool isSubscribed();
    // For tests: drop every process and the subscription.
    static void resetForTests();

private:
    static AnimateProcessPtr registerProcess();
    static void complete(AnimateProcess& process);
    static void onFrameHandler();
    static void removeQueued();
};

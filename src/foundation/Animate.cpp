/*
 * Steps a shared list of processes from a single frame clock listener. Each kind of process
 * registers itself, then stores a step to run per tick and an ending to run on completion. Killing
 * or completing only marks a process and queues it; the list shrinks solely in the removal steps
 * before and after the walk, which lets a step end any process, its own included. The engine, with
 * its list, queue and current group, is one static object used without locking, so calls belong on
 * the thread that ticks the clock.
 */
#include "foundation/Animate.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Trace.hpp"

using platform::FrameClock;

namespace {

struct Engine {
    std::vector<AnimateProcessPtr> animateProcesses;
    // Raw pointers are safe: a queued process stays in the list until the removal step.
    std::vector<AnimateProcess*> processesToRemove;
    // Zero means no subscription.
    FrameClock::ListenerId subscription = 0;
    bool inPass = false;
    int currentGroup = 0;
    // Starts at 1 because 0 is the group that is current when nothing has set another.
    int nextGroup = 1;
};

Engine& engine() {
    // The frame clock is made first so that it outlives the processes' captures at exit.
    static Engine e = (FrameClock::instance(), Engine{});
    return e;
}

// Turning the subscription on when it is on changes nothing.
void subscribe(const FrameClock::Callback& handler) {
    auto& e = engine();
    auto& clock = FrameClock::instance();
    // The clock is asked too, since a stored id alone does not prove that the listener is still
    // there.
    if (e.subscription != 0 && clock.hasListener(e.subscription)) return;
    e.subscription = clock.addListener(FrameClock::Phase::FrameProcesses, handler);
}

void unsubscribe() {
    auto& e = engine();
    if (e.subscription != 0) FrameClock::instance().removeListener(e.subscription);
    e.subscription = 0;
}

constexpr double kHalfTurn = 180.0;
constexpr double kFullTurn = 360.0;

}  // namespace

// ---- Registration, completion, removal ----

AnimateProcessPtr Animate::registerProcess() {
    // The process joins the end of the list, which gives creation order, and takes the group
    // current at this moment. Its functions are still empty on return; the caller fills them in
    // before the next tick, and the pass skips a process without a step.
    auto process = std::make_shared<AnimateProcess>(AnimateProcess::Key{});
    process->inList_ = true;
    process->group_ = engine().currentGroup;
    engine().animateProcesses.push_back(process);
    subscribe([] { onFrameHandler(); });
    return process;
}

void Animate::complete(AnimateProcess& process) {
    if (process.wasCompleted_) return;
    // Set before the ending runs, so an ending that completes its own process again returns at
    // once. The ending runs in the process's group even when the caller is in another.
    process.wasCompleted_ = true;
    process.isActive_ = false;
    engine().processesToRemove.push_back(&process);
    GroupScope scope(process.group_);
    if (process.completerFunction_) process.completerFunction_();
}

void Animate::removeQueued() {
    auto& e = engine();
    if (e.processesToRemove.empty()) return;
    std::vector<AnimateProcess*> queue;
    // The queue is swapped out first, so kills made while the functions are released land in a
    // fresh queue for the next removal.
    queue.swap(e.processesToRemove);
    // Functions are destroyed after the list is edited: their captures may release objects
    // whose own release kills further processes.
    std::vector<std::function<void()>> released;
    bool removedAny = false;
    for (AnimateProcess* p : queue) {
        // A process can be queued twice, for example completed and then killed. The list is swept
        // only after this loop, so the second pointer still points to a live object.
        if (!p->inList_) continue;  // already taken out
        p->inList_ = false;
        released.push_back(std::move(p->frameFunction_));
        released.push_back(std::move(p->completerFunction_));
        p->frameFunction_ = nullptr;
        p->completerFunction_ = nullptr;
        removedAny = true;
    }
    if (removedAny) std::erase_if(e.animateProcesses, [](const AnimateProcessPtr& p) { return !p->inList_; });
}

// One tick: remove what ended since the last pass, step the active processes in order, then remove
// what ended during the walk. Nothing is erased during the walk, so the indices hold and a running
// step is not destroyed under itself. A process killed by an earlier step of the same pass is
// skipped.
void Animate::onFrameHandler() {
    auto& e = engine();
    if (e.inPass) return;  // a frame clock ticked from inside a step does not nest passes
    e.inPass = true;
    removeQueued();
    // Index walk reading the length afresh: processes created now get their first tick in this pass.
    for (size_t i = 0; i < e.animateProcesses.size(); ++i) {
        AnimateProcess* p = e.animateProcesses[i].get();
        if (p->isActive_ && p->frameFunction_) {
            GroupScope scope(p->group_);
            p->frameFunction_();
        }
    }
    // Read before the last removal, so a list emptied by this pass keeps the listener for one more
    // tick. If the last process completes on tick 10, tick 11 finds nothing and unsubscribes.
    const bool idle = e.animateProcesses.empty();
    removeQueued();
    e.inPass = false;
    // Work registered during the last removal keeps the subscription.
    if (idle && e.animateProcesses.empty()) unsubscribe();
}

// ---- Kinds ----

AnimateProcessPtr Animate::onFramesElapsed(int frameTimer, Callback completeFunction) {
    auto process = registerProcess();
    AnimateProcess* self = process.get();
    // With frameTimer 2 the counter falls to 1 and then 0 on the first two ticks, and the third
    // completes.
    auto counter = std::make_shared<int>(frameTimer);
    process->frameFunction_ = [self, counter] {
        if (*counter <= 0) complete(*self);
        else --*counter;
    };
    process->completerFunction_ = [fn = std::move(completeFunction)] {
        if (fn) fn();
    };
    return process;
}

AnimateProcessPtr Animate::onFrame(Callback frameFunction) {
    auto process = registerProcess();
    process->frameFunction_ = [fn = std::move(frameFunction)] {
        if (fn) fn();
    };
    process->completerFunction_ = [] {};
    return process;
}

// The step is fixed at the start, and each value is computed from the start value and the tick
// count, so rounding errors do not pile up. The final value is written by the ending and not by a
// step: over 10 frames, ticks 1 to 9 set intermediate values and tick 10 sets finishState exactly.
// Completing early also jumps to it.
AnimateProcessPtr Animate::changeMyPropToOverTime(const std::shared_ptr<platform::PropertyTarget>& thisClip,
                                                  std::string_view prop, double finishState, int duration,
                                                  Callback onChangeComplete, EaseFunction easeFunction) {
    double start = 0;
    if (!thisClip || !thisClip->getNumber(prop, start)) {
        platform::trace("Error: Property to change must be an existant numerical value");
        return nullptr;
    }
    const double d = duration;
    // A duration of 0 or less ends on the first tick; no step is needed, so none divides by it.
    double step = d > 0 ? (finishState - start) / d : 0;
    // From 170 to -170 over 10 frames the step is (-170 - (170 - 360)) / 10 = 2. Without an ease
    // function the property runs 172, 174 up to 188, and the ending writes -170.
    if (prop == "rotation" && d > 0 && std::fabs(finishState - start) >= kHalfTurn) {
        // The shorter way round.
        if (start < 0) step = (finishState - (start + kFullTurn)) / d;
        else if (start > 0) step = (finishState - (start - kFullTurn)) / d;
    }
    struct Tween {
        std::weak_ptr<platform::PropertyTarget> target;
        std::string prop;
        double start, end, step, duration;
        int counter = 1;
        EaseFunction ease;
    };
    auto tw = std::make_shared<Tween>(
        Tween{thisClip, std::string(prop), start, finishState, step, d, 1, std::move(easeFunction)});

    auto process = registerProcess();
    AnimateProcess* self = process.get();
    process->frameFunction_ = [self, tw] {
        auto target = tw->target.lock();
        if (!target) {
            // The object is gone: nothing left to move and nobody to tell.
            self->isActive_ = false;
            // Queued directly and not through complete, which would call the caller's completion
            // function.
            engine().processesToRemove.push_back(self);
            return;
        }
        if (tw->counter >= tw->duration) {
            complete(*self);
            return;
        }
        const double value = tw->ease ? tw->ease(tw->counter, tw->start, tw->end - tw->start, tw->duration)
                                      : tw->start + tw->counter * tw->step;
        target->setNumber(tw->prop, value);
        ++tw->counter;
    };
    process->completerFunction_ = [tw, fn = std::move(onChangeComplete)] {
        if (auto target = tw->target.lock()) target->setNumber(tw->prop, tw->end);
        if (fn) fn();
    };
    return process;
}

AnimateProcessPtr Animate::changeMyPropByOverTime(const std::shared_ptr<platform::PropertyTarget>& thisClip,
                                                  std::string_view prop, double change, int duration,
                                                  Callback onChangeComplete) {
    double current = 0;
    if (!thisClip || !thisClip->getNumber(prop, current)) {
        platform::trace("Error: Property to change must be an existant numerical value");
        return nullptr;
    }
    // The end value is fixed from the property as it is now; later outside changes to the property
    // do not shift it.
    return changeMyPropToOverTime(thisClip, prop, current + change, duration, std::move(onChangeComplete));
}

// With numFrames 2 and numIterations 3, index 0 runs during the call, index 1 on tick 3, index 2
// on tick 6, and the completion on tick 9.
AnimateProcessPtr Animate::overTimeForLoop(int numFrames, int numIterations, LoopFunction doFunction,
                                           Callback completeFunction) {
    struct Loop {
        int interval, count;
        int counter;
        int done = 0;  // iterations run so far
        LoopFunction fn;
    };
    auto loop = std::make_shared<Loop>(Loop{numFrames, numIterations, numFrames, 0, std::move(doFunction)});

    auto process = registerProcess();
    AnimateProcess* self = process.get();
    process->frameFunction_ = [self, loop] {
        if (loop->counter > 0) {
            --loop->counter;
            return;
        }
        loop->counter = loop->interval;
        if (loop->done >= loop->count) {
            complete(*self);
            return;
        }
        // The count goes up before the function runs, so a function that completes this process
        // does not get its own index again from the catch-up.
        const int index = loop->done++;
        if (loop->fn) loop->fn(index);
    };
    // An early completion catches up every iteration not yet run, in order, then finishes.
    process->completerFunction_ = [loop, fn = std::move(completeFunction)] {
        while (loop->done < loop->count) {
            const int index = loop->done++;
            if (loop->fn) loop->fn(index);
        }
        if (fn) fn();
    };

    if (numIterations <= 0) {
        // The completion function runs here, before the caller has received the handle.
        complete(*self);
    } else {
        loop->done = 1;
        if (loop->fn) loop->fn(0);
    }
    return process;
}

// doFunction belongs to the step and not to the ending, so completeProcess ends the wait without
// running it.
AnimateProcessPtr Animate::whenDo(Condition condition, Callback doFunction) {
    auto process = registerProcess();
    AnimateProcess* self = process.get();
    process->frameFunction_ = [self, cond = std::move(condition), fn = std::move(doFunction)] {
        if (!cond || !cond()) return;
        if (fn) fn();
        complete(*self);
    };
    process->completerFunction_ = [] {};
    return process;
}

// ---- Ending processes ----

void Animate::killProcess(const AnimateProcessPtr& process) {
    // The functions are kept until the next removal, which lets a process kill itself from inside
    // its own step. Until then it still counts in processCount, though not in groupProcessCount.
    if (!process || !process->inList_) return;
    process->isActive_ = false;
    engine().processesToRemove.push_back(process.get());
}

void Animate::killProcessArray(std::vector<AnimateProcessPtr>& processes) {
    for (const auto& p : processes) killProcess(p);
    processes.clear();
}

void Animate::killAllProcesses() {
    auto& list = engine().animateProcesses;
    platform::trace("Killing all Animate processes... (" + std::to_string(list.size()) + " running)");
    const size_t n = list.size();
    // Killing only queues, so the list keeps its length here and empties at the next tick's
    // removal.
    for (size_t i = 0; i < n && i < list.size(); ++i) killProcess(list[i]);
}

Animate::Group Animate::newGroup() { return engine().nextGroup++; }

Animate::Group Animate::currentGroup() { return engine().currentGroup; }

// Ends only what exists now. The group stays usable, so a step that kills its own group and then
// starts a process leaves that new one running.
void Animate::killGroup(Group group) {
    auto& list = engine().animateProcesses;
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i)
        if (list[i]->group_ == group) killProcess(list[i]);
}

int Animate::groupProcessCount(Group group) {
    int n = 0;
    for (const auto& p : engine().animateProcesses)
        if (p->group_ == group && p->isActive_) ++n;
    return n;
}

// Scopes nest: each remembers the group it replaced, so they must end in the reverse order of
// their making.
Animate::GroupScope::GroupScope(Group group) : previous_(engine().currentGroup) { engine().currentGroup = group; }

Animate::GroupScope::~GroupScope() { engine().currentGroup = previous_; }

void Animate::completeProcess(const AnimateProcessPtr& process) {
    if (!process || !process->inList_) return;
    complete(*process);
}

// ---- State ----

int Animate::processCount() { return static_cast<int>(engine().animateProcesses.size()); }

bool Animate::isSubscribed() {
    auto& e = engine();
    return e.subscription != 0 && FrameClock::instance().hasListener(e.subscription);
}

void Animate::resetForTests() {
    auto& e = engine();
    unsubscribe();
    std::vector<AnimateProcessPtr> list;
    list.swap(e.animateProcesses);
    e.processesToRemove.clear();
    // Handles still held by a test become inert, because their flags and functions are cleared
    // here. The group counter is left alone, so group numbers keep rising from one test to the
    // next.
    for (auto& p : list) {
        p->inList_ = false;
        p->isActive_ = false;
        p->frameFunction_ = nullptr;
        p->completerFunction_ = nullptr;
    }
}

/*
 * Holds frame waits and repeating timers in two maps fed by one id counter, so cancel needs no
 * hint of which kind an id is. A wait removes itself when it fires; a timer stays until cancelled.
 */
#include "vx/services/VX_Timing.hpp"

VX_Scheduler::Id VX_Scheduler::afterFrames(int frames, std::function<void()> fn) {
    const Id id = nextId_++;
    waits_[id] = Animate::onFramesElapsed(frames, [this, id, fn = std::move(fn)] {
        auto call = fn;  // erasing the handle may end the process that holds this closure
        waits_.erase(id);
        call();
    });
    return id;
}

VX_Scheduler::Id VX_Scheduler::every(std::int64_t periodMs, std::function<void()> fn) {
    const Id id = nextId_++;
    // The group is copied here, so changing animateGroup later leaves running timers in their old
    // group.
    auto timer = std::make_unique<platform::Timer>(periodMs, [group = animateGroup, fn = std::move(fn)] {
        Animate::GroupScope scope(group);
        fn();
    });
    timer->start();
    timers_[id] = std::move(timer);
    return id;
}

void VX_Scheduler::cancel(Id id) {
    if (auto it = waits_.find(id); it != waits_.end()) {
        Animate::killProcess(it->second);
        waits_.erase(it);
    }
    timers_.erase(id);
}

void VX_Scheduler::cancelAll() {
    for (auto& [id, process] : waits_) Animate::killProcess(process);
    waits_.clear();
    timers_.clear();
}

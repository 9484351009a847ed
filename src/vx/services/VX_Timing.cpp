#include "vx/services/VX_Timing.hpp"

#include <chrono>
#include <memory>

namespace vxclock {
namespace {
Source& source() {
    static Source s;
    return s;
}
std::int64_t steadyMs() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}
}  // namespace

std::int64_t nowMs() { return source() ? source()() : steadyMs(); }
void setSource(Source s) { source() = std::move(s); }
}  // namespace vxclock

using platform::FrameClock;

VX_Scheduler::Id VX_Scheduler::afterFrames(int frames, std::function<void()> fn) {
    Id id = nextId_++;
    auto left = std::make_shared<int>(frames < 1 ? 1 : frames);
    auto call = std::make_shared<std::function<void()>>(std::move(fn));
    auto listener = FrameClock::instance().addListener(FrameClock::Phase::FrameProcesses, [this, id, left, call] {
        if (--*left > 0) return;
        auto keep = call;  // cancel() drops the listener that owns the closure
        cancel(id);
        (*keep)();
    });
    tasks_[id] = Task{listener};
    return id;
}

VX_Scheduler::Id VX_Scheduler::every(std::int64_t periodMs, std::function<void()> fn) {
    Id id = nextId_++;
    auto due = std::make_shared<std::int64_t>(vxclock::nowMs() + periodMs);
    auto call = std::make_shared<std::function<void()>>(std::move(fn));
    auto listener = FrameClock::instance().addListener(FrameClock::Phase::Timers, [this, id, due, periodMs, call] {
        std::int64_t now = vxclock::nowMs();
        // One delivery per frame at most; a late frame does not replay missed seconds.
        if (now < *due) return;
        *due = now + periodMs;
        auto keep = call;
        (*keep)();
        (void)id;
    });
    tasks_[id] = Task{listener};
    return id;
}

void VX_Scheduler::cancel(Id id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    FrameClock::instance().removeListener(it->second.listener);
    tasks_.erase(it);
}

void VX_Scheduler::cancelAll() {
    for (auto& [id, task] : tasks_) FrameClock::instance().removeListener(task.listener);
    tasks_.clear();
}

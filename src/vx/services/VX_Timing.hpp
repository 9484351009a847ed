#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "foundation/Animate.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/Timer.hpp"

// The frame waits and one-second tickers of one battle, all dropped at once when
// the battle is released.
class VX_Scheduler {
public:
    using Id = std::uint64_t;
    VX_Scheduler() = default;
    VX_Scheduler(const VX_Scheduler&) = delete;
    VX_Scheduler& operator=(const VX_Scheduler&) = delete;
    ~VX_Scheduler() { cancelAll(); }

    // The frame-process group that the periodic calls run in (their processes belong to it).
    int animateGroup = 0;
    // Runs fn through the frame process engine's delay of `frames`.
    Id afterFrames(int frames, std::function<void()> fn);
    // Runs fn every `periodMs` of the program clock (a platform timer).
    Id every(std::int64_t periodMs, std::function<void()> fn);
    void cancel(Id id);
    bool isActive(Id id) const { return waits_.count(id) != 0 || timers_.count(id) != 0; }
    void cancelAll();
    std::size_t pending() const { return waits_.size() + timers_.size(); }

private:
    std::map<Id, AnimateProcessPtr> waits_;
    std::map<Id, std::unique_ptr<platform::Timer>> timers_;
    Id nextId_ = 1;
};

#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/core/FrameClock.hpp"

// The program's millisecond clock as the rules engine reads it; tests install a
// hand-driven one. Stands in for the platform clock until that lands.
namespace vxclock {
using Source = std::function<std::int64_t()>;
std::int64_t nowMs();
// An empty source restores the steady clock (milliseconds since program start).
void setSource(Source source);
}  // namespace vxclock

// Frame-counted waits and one-second tickers of one battle, all dropped at once
// when the battle is released (the battle's share of the frame processes).
class VX_Scheduler {
public:
    using Id = std::uint64_t;
    VX_Scheduler() = default;
    VX_Scheduler(const VX_Scheduler&) = delete;
    VX_Scheduler& operator=(const VX_Scheduler&) = delete;
    ~VX_Scheduler() { cancelAll(); }

    // Runs fn once, `frames` display frames from now (in the frame-process phase).
    Id afterFrames(int frames, std::function<void()> fn);
    // Runs fn every `periodMs` of the millisecond clock, checked in the timer phase.
    Id every(std::int64_t periodMs, std::function<void()> fn);
    void cancel(Id id);
    bool isActive(Id id) const { return tasks_.count(id) != 0; }
    void cancelAll();
    std::size_t pending() const { return tasks_.size(); }

private:
    struct Task {
        platform::FrameClock::ListenerId listener = 0;
    };
    std::map<Id, Task> tasks_;
    Id nextId_ = 1;
};

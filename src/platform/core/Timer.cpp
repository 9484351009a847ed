/*
 * Drives repeating timers from the frame clock. Starting a timer puts it in a shared list and
 * makes sure a listener sits in the Timers phase; that listener steps the clock, copies the ids of
 * the running timers and delivers what is due to each. Timers are looked up by id again after a
 * callback, because it may have stopped or destroyed them.
 */
#include "platform/core/Timer.hpp"

#include <algorithm>
#include <vector>

#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"

namespace platform {

// The running timers in start order, and the frame clock listener that drives them.
struct TimerService {
    struct Entry {
        std::uint64_t id;
        Timer* timer;
    };
    std::vector<Entry> running;
    std::uint64_t nextId = 1;
    FrameClock::ListenerId listener = 0;

    static TimerService& get() {
        static TimerService s = (FrameClock::instance(), TimerService{});
        return s;
    }

    Timer* find(std::uint64_t id) const {
        for (const auto& e : running)
            if (e.id == id) return e.timer;
        return nullptr;
    }
    void add(Timer* t) {
        running.push_back(Entry{t->id_, t});
        detail::ensureTimersPhase();
    }
    void remove(const Timer* t) {
        std::erase_if(running, [t](const Entry& e) { return e.timer == t; });
    }

    static void deliver(std::uint64_t id);
};

void TimerService::deliver(std::uint64_t id) {
    auto& service = get();
    Timer* t = service.find(id);
    int ticks = 0;
    // With a 10 ms delay, a due time of 100 and the clock at 125, ticks fire for 100, 110 and 120,
    // and 130 is due next.
    while (t && t->running_ && Clock::nowMs() >= t->nextDueMs_) {
        if (ticks == Timer::kMaxCatchUpTicks) {
            // Too far behind: drop the missed ticks rather than fire a burst.
            t->nextDueMs_ = Clock::nowMs() + t->delayMs_;
            break;
        }
        // Due time and count move before the callback, so a reset or new delay made inside it is
        // not overwritten.
        t->nextDueMs_ += t->delayMs_;
        ++t->count_;
        ++ticks;
        Timer::Callback cb = t->callback_;  // the callback may replace itself or destroy the timer
        if (cb) cb();
        t = service.find(id);
    }
}

void Timer::runDue() {
    Clock::stepFrame(FrameClock::instance().frameDurationMs());
    // Callbacks may change the running list, so the pass walks a copy of ids; a timer that was not
    // running when the pass began waits for the next.
    std::vector<std::uint64_t> ids;
    ids.reserve(TimerService::get().running.size());
    for (const auto& e : TimerService::get().running) ids.push_back(e.id);
    for (std::uint64_t id : ids) TimerService::deliver(id);
}

namespace detail {
void ensureTimersPhase() {
    auto& service = TimerService::get();
    auto& clock = FrameClock::instance();
    if (service.listener != 0 && clock.hasListener(service.listener)) return;
    service.listener = clock.addListener(FrameClock::Phase::Timers, [] { Timer::runDue(); });
}
}  // namespace detail

Timer::Timer(std::int64_t delayMs, Callback onTick)
    : id_(TimerService::get().nextId++), delayMs_(std::max<std::int64_t>(1, delayMs)), callback_(std::move(onTick)) {}

Timer::~Timer() { TimerService::get().remove(this); }

void Timer::start() {
    if (running_) return;
    running_ = true;
    // Time counted before an earlier stop is not kept: a restart waits a full delay.
    nextDueMs_ = Clock::nowMs() + delayMs_;
    TimerService::get().add(this);
}

void Timer::stop() {
    if (!running_) return;
    running_ = false;
    TimerService::get().remove(this);
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::setDelay(std::int64_t delayMs) {
    delayMs_ = std::max<std::int64_t>(1, delayMs);
    if (running_) nextDueMs_ = Clock::nowMs() + delayMs_;
}

}  // namespace platform

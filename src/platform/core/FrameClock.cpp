#include "platform/core/FrameClock.hpp"

#include <algorithm>

namespace platform {

FrameClock& FrameClock::instance() {
    static FrameClock clock;
    return clock;
}

FrameClock::ListenerId FrameClock::addListener(Phase phase, Callback callback) {
    ListenerId id = nextId_++;
    listeners_.push_back(Listener{id, phase, std::move(callback)});
    return id;
}

void FrameClock::removeListener(ListenerId id) {
    for (auto& l : listeners_)
        if (l.id == id) l.removed = true;
    // Compaction waits until no tick is walking the list.
    if (tickDepth_ == 0)
        std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
}

bool FrameClock::hasListener(ListenerId id) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [id](const Listener& l) { return l.id == id && !l.removed; });
}

void FrameClock::requestPreRender(Callback callback) {
    preRenderRequests_.push_back(std::move(callback));
}

void FrameClock::tick() {
    ++frameNumber_;
    ++tickDepth_;
    for (int p = 0; p < static_cast<int>(Phase::Count); ++p) {
        const auto phase = static_cast<Phase>(p);
        if (phase == Phase::PreRender) {
            // Requests made while notices run are served in this same phase.
            for (size_t i = 0; i < preRenderRequests_.size(); ++i) {
                Callback cb = std::move(preRenderRequests_[i]);
                if (cb) cb();
            }
            preRenderRequests_.clear();
        }
        // Index walk: listeners added during the tick join at once, removed ones are skipped.
        for (size_t i = 0; i < listeners_.size(); ++i) {
            if (listeners_[i].phase != phase || listeners_[i].removed) continue;
            Callback cb = listeners_[i].callback;  // copy: the vector may grow
            cb();
        }
    }
    --tickDepth_;
    if (tickDepth_ == 0)
        std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
}

void FrameClock::tickFrames(int n) {
    for (int i = 0; i < n; ++i) tick();
}

void FrameClock::setFrameRate(int fps) {
    if (fps > 0) fps_ = fps;
}

void FrameClock::resetForTests() {
    listeners_.clear();
    preRenderRequests_.clear();
    frameNumber_ = 0;
    fps_ = kForegroundFps;
}

}  // namespace platform

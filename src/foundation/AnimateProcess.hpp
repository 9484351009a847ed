#pragma once

#include <functional>
#include <memory>

class Animate;

// The handle of one frame process. Callers keep it only to kill or complete the process;
// once the process has left the engine's list the handle holds no functions and is inert.
class AnimateProcess {
    struct Key {
        explicit Key() = default;
    };

public:
    explicit AnimateProcess(Key) {}
    AnimateProcess(const AnimateProcess&) = delete;
    AnimateProcess& operator=(const AnimateProcess&) = delete;

    // The frame pass runs its step; false once killed or completed.
    bool isActive() const { return isActive_; }
    // Its completion has run (it never runs twice).
    bool wasCompleted() const { return wasCompleted_; }
    // Still in the engine's list (not yet taken out by a removal step).
    bool isRegistered() const { return inList_; }

private:
    friend class Animate;
    bool isActive_ = true;
    bool wasCompleted_ = false;
    bool inList_ = false;
    int group_ = 0;
    std::function<void()> frameFunction_;
    std::function<void()> completerFunction_;  // the kind's own ending
};

using AnimateProcessPtr = std::shared_ptr<AnimateProcess>;

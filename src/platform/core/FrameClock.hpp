#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// The one clock of the program: each tick is one display frame, run in a fixed
// order of phases. The window host ticks it in real time; tests and headless
// runs call tick() by hand as fast as the machine allows.
class FrameClock {
public:
    // The phases of one frame, in the order they run.
    enum class Phase {
        Events,          // queued input, window and network events
        Timers,          // repeating timers that fell due
        FrameProcesses,  // Animate's frame pass
        PreRender,       // one notice per request, for objects that asked to redraw
        Render,          // the renderer draws the tree
        EndOfFrame,      // deferred releases are freed here
        Count
    };

    using Callback = std::function<void()>;
    using ListenerId = std::uint64_t;

    static constexpr int kForegroundFps = 40;
    static constexpr int kBackgroundFps = 4;

    static FrameClock& instance();

    // Subscribes a callback to a phase; runs every tick until removed.
    ListenerId addListener(Phase phase, Callback callback);
    // Removing an unknown or already removed id is harmless; a listener removed
    // during a tick does not run later in that tick.
    void removeListener(ListenerId id);
    bool hasListener(ListenerId id) const;

    // Asks for one PreRender notice before the next render. Requests made during
    // the PreRender phase itself run in that same phase.
    void requestPreRender(Callback callback);

    // Runs one frame: every phase in order. Advances the frame counter first.
    void tick();
    // Runs n frames.
    void tickFrames(int n);

    std::int64_t frameNumber() const { return frameNumber_; }
    int frameRate() const { return fps_; }
    void setFrameRate(int fps);
    // Milliseconds one frame lasts at the current rate.
    double frameDurationMs() const { return 1000.0 / fps_; }

    // For tests: forget every listener and request and reset the counter.
    void resetForTests();

private:
    struct Listener {
        ListenerId id;
        Phase phase;
        Callback callback;
        bool removed = false;
    };
    std::vector<Listener> listeners_;
    std::vector<Callback> preRenderRequests_;
    ListenerId nextId_ = 1;
    std::int64_t frameNumber_ = 0;
    int fps_ = kForegroundFps;
    int tickDepth_ = 0;
};

}  // namespace platform

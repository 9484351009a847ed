#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Stage.hpp"

namespace platform {

// Shows a stage in an SDL2 window: ticks the frame clock in real time at its
// frame rate, feeds SDL input to the stage in the Events phase, renders in
// the Render phase and shows the frame. The stage size follows the window;
// on HiDPI screens the frame is rendered at the device's pixel size.
class WindowHost {
public:
    struct Options {
        std::string title = "Vexmoor";
        int width = 800;
        int height = 480;
        bool resizable = true;
    };

    explicit WindowHost(std::shared_ptr<Stage> stage);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // False (with a trace line) when no window can be opened (no display).
    bool open(const Options& options);
    // Runs until the window is closed or quit() is called; returns 0.
    int run();
    void quit();
    // One frame by hand: poll input, tick the clock once, show the frame.
    void step();
    // Waits until the next frame is due at the clock's frame rate.
    void pace();
    // The window's close button: when set, it is called instead of ending `run`, and the
    // program decides (it takes its exit road and calls quit()).
    std::function<void()> onCloseRequested;
    // The DPI of the display the window is on (its diagonal DPI); 0 when unknown.
    int screenDpi() const;
    // The name of the SDL renderer that shows the frames ("software" unless the environment
    // asks for another); empty before the window is open.
    std::string rendererName() const;
    // Writes the frame last shown as a PNG; false when there is none or it cannot be written.
    bool saveScreenshot(const std::string& path) const;
    // The pixels the window's texture holds, read back through its renderer (for tests); null
    // when there is no texture yet or the renderer cannot read back.
    std::shared_ptr<BitmapData> shownPixels() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

#pragma once

#include <memory>
#include <string>

#include "platform/display/Stage.hpp"

namespace shell {

// A small screen made of the display pieces (board tiles, buttons, HTML text
// with a link, a glowing snapshot, a playing clip), shown by `vexmoor` in a
// window and written by `vexmoor --screenshot`.
std::shared_ptr<platform::Stage> buildSampleScreen(int width = 800, int height = 480);

}  // namespace shell

namespace shell {

// Runs the sample screen for `frames` frames headless and writes the last one
// as a PNG; returns the process exit code.
int writeSampleScreenshot(const std::string& path, int frames);
// Opens the sample screen in a window; returns the exit code (1 without a display).
int runSampleWindow();

}  // namespace shell

#pragma once

#include <string>

namespace shell {

// `vexmoor --contact-sheet out.png`: loads the bundles beside the executable and renders
// all their art into one PNG. Returns the process exit code.
int runContactSheet(const std::string& pngPath);

// The folder of the running executable, where the bundles and music lie.
std::string executableDirectory();

}  // namespace shell

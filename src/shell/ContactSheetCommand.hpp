#pragma once

#include <string>
#include <vector>

namespace shell {

// `vexmoor --contact-sheet out.png`: loads the bundles beside the executable and renders
// all their art into one PNG. Returns the process exit code.
int runContactSheet(const std::string& pngPath);
// `vexmoor --contact-sheet out.png SHOT.png...`: lays the screenshots out on one sheet.
int runScreenshotSheet(const std::string& pngPath, const std::vector<std::string>& shots);

// The folder of the running executable, where the bundles and music lie.
std::string executableDirectory();

}  // namespace shell

/*
 * Renders contact sheets as PNG files, one from the art in the bundles and one from given
 * screenshots. Both return 0 on success and 1 after printing the error. The folder lookup that
 * finds the bundles also serves other commands.
 */
#include "shell/ContactSheetCommand.hpp"

#include <filesystem>
#include <iostream>

#include "platform/resources/BundleLoader.hpp"
#include "platform/resources/ContactSheet.hpp"
#include "platform/resources/ResourceRegistry.hpp"

namespace shell {

std::string executableDirectory() {
    std::error_code ec;
    // On Linux this link names the running program, so /opt/game/vexmoor gives /opt/game. If it
    // cannot be read, the current folder is used.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

int runContactSheet(const std::string& pngPath) {
    const std::string dir = executableDirectory();
    std::vector<std::string> files;
    for (const char* bundle : {"vxengine", "vx_main", "vxunit_b"})
        files.push_back(dir + "/" + bundle + platform::BundleFormat::kFileExtension);
    // A registry of its own keeps the sheet to these bundles' symbols and leaves the shared one
    // untouched.
    platform::ResourceRegistry registry;
    platform::BundleLoader loader(files, registry);
    loader.loadAll();
    if (loader.state() != platform::BundleLoader::State::Done) {
        std::cerr << loader.error() << "\n";
        return 1;
    }
    const std::string error = platform::writeContactSheet(registry, pngPath);
    if (!error.empty()) {
        std::cerr << error << "\n";
        return 1;
    }
    std::cout << "contact sheet written to " << pngPath << " (" << registry.symbolNames().size() << " symbols)\n";
    return 0;
}

int runScreenshotSheet(const std::string& pngPath, const std::vector<std::string>& shots) {
    const std::string error = platform::writeScreenshotSheet(shots, pngPath);
    if (!error.empty()) {
        std::cerr << error << "\n";
        return 1;
    }
    std::cout << "contact sheet written to " << pngPath << " (" << shots.size() << " screenshots)\n";
    return 0;
}

}  // namespace shell

/*
 * Finds the folder the resource bundles are read from by testing a short list of candidates, in
 * order, for the first bundle's file; nothing is cached, so each call looks again.
 */
#include "shell/VX_AppSettings.hpp"

#include <filesystem>

#ifndef VX_INSTALL_DATADIR
#define VX_INSTALL_DATADIR "/usr/local/share/vexmoor"
#endif
#ifndef VX_INSTALL_DATADIR_RELATIVE
#define VX_INSTALL_DATADIR_RELATIVE "share/vexmoor"
#endif

std::string VX_AppSettings::bundleDirectory() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    // When the link cannot be read, just the compiled-in folder is tried.
    if (!ec) {
        candidates.push_back(exe.parent_path());
        // An installed tree moved elsewhere as a whole: bin/ and share/vexmoor side by side.
        candidates.push_back(exe.parent_path().parent_path() / VX_INSTALL_DATADIR_RELATIVE);
    }
    candidates.push_back(VX_INSTALL_DATADIR);
    for (const fs::path& dir : candidates)
        if (fs::exists(dir / filesToLoad.front(), ec)) return dir.string();
    return "";
}

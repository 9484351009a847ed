#include "shell/VX_AppSettings.hpp"

#include <filesystem>

#ifndef VX_INSTALL_DATADIR
#define VX_INSTALL_DATADIR "/usr/local/share/vexmoor"
#endif

std::string VX_AppSettings::bundleDirectory() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    if (!ec) candidates.push_back(exe.parent_path());
    candidates.push_back(VX_INSTALL_DATADIR);
    for (const fs::path& dir : candidates)
        if (fs::exists(dir / filesToLoad.front(), ec)) return dir.string();
    return "";
}

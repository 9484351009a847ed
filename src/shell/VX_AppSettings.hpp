#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vx/BundleSizes.hpp"

// The constants of this build of the program. Every part reads the same one set.
class VX_AppSettings {
public:
    VX_AppSettings() = delete;

    static inline const std::vector<std::string> filesToLoad = {"vxengine.vxb", "vx_main.vxb", "vxunit_b.vxb"};
    // Bundles and music lie beside the program (or in its installed data folder, see
    // `bundleDirectory`); the loader puts this before each file name.
    static inline const std::string filePath = "";
    // The bar is full at the size of the bundles as built.
    static constexpr double totalBytesToLoad = static_cast<double>(vx::kBundleTotalBytes);
    static inline const std::string stageQuality = "medium";
    static inline const std::vector<std::string> musicPlayList = {"Marching Into Oblivion.mp3", "Prisoner.mp3"};
    static constexpr unsigned ID_PORTAL = 3;
    static constexpr bool showExitButton = true;
    static constexpr bool freezeOnDeactivate = true;
    static constexpr bool addSoftKeyListeners = true;
    static constexpr bool showMapEditorIcon = true;

    // The folder that holds the bundles: beside the executable when they are there,
    // else the installed data folder; "" when neither holds them.
    static std::string bundleDirectory();
};

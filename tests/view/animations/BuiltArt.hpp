#pragma once

#include <string>

#include "platform/display/ArtLibrary.hpp"
#include "platform/resources/BundleArt.hpp"
#include "platform/resources/BundleLoader.hpp"
#include "platform/resources/ResourceRegistry.hpp"

namespace vxtest {

// The built bundles in the shared registry and their art in the art library, as the
// program has them after loading; once per test binary. Returns the load error, if any.
inline const std::string& useBuiltArt() {
    static const std::string error = [] {
        const std::string dir = VX_BIN_DIR;
        platform::BundleLoader loader({dir + "/vxengine.vxb", dir + "/vx_main.vxb", dir + "/vxunit_b.vxb"},
                                      platform::ResourceRegistry::shared());
        loader.loadAll();
        return loader.error();
    }();
    // Tests may reset the art library; registering again is cheap.
    if (!platform::ArtLibrary::instance().has("fighterMage_Model"))
        platform::registerBundleArt(platform::ResourceRegistry::shared(), platform::ArtLibrary::instance());
    return error;
}

}  // namespace vxtest

#pragma once

#include <string>

#include "platform/resources/BundleLoader.hpp"
#include "platform/resources/ClipData.hpp"
#include "platform/resources/ResourceRegistry.hpp"

namespace vxtest {

// The three bundles as the build wrote them beside the executables, loaded once.
inline const platform::ResourceRegistry& builtBundles(std::string* error = nullptr) {
    static platform::ResourceRegistry registry;
    static std::string loadError = [] {
        const std::string dir = VX_BIN_DIR;
        platform::BundleLoader loader({dir + "/vxengine.vxb", dir + "/vx_main.vxb", dir + "/vxunit_b.vxb"}, registry);
        loader.loadAll();
        return loader.error();
    }();
    if (error) *error = loadError;
    return registry;
}

// A clip of the built bundles, or null.
inline std::shared_ptr<const platform::ClipData> builtClip(const std::string& name) {
    const auto* symbol = builtBundles().findSymbol(name);
    if (!symbol || symbol->kind != platform::ResourceKind::Clip) return nullptr;
    auto parsed = platform::parseClipData(*symbol->bytes);
    return parsed.ok ? parsed.clip : nullptr;
}

}  // namespace vxtest

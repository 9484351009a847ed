// Every art name that the program's own code writes out (an icon, portrait, figure or
// dialog picture, or art it registers a drawn stand-in for) must be in the built bundles,
// so that nothing falls back to a stand-in or a placeholder at run time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/resources/BuiltBundles.hpp"

namespace {

std::set<std::string> namesInSources() {
    static const std::vector<std::regex> patterns = {
        std::regex(R"re("([A-Za-z0-9_.]+_(icon|Profile|Model|art))")re"),
        std::regex(R"re(registerIfFree\("([^"]+)")re"),
        std::regex(R"re(FoundationArt::create\("([^"]+)")re"),
        std::regex(R"re(ArtLibrary::instance\(\)\.(?:try)?[cC]reate\("([^"]+)")re"),
    };
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(VX_SOURCE_DIR) + "/src")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".hpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (const auto& re : patterns)
            for (auto it = std::sregex_iterator(source.begin(), source.end(), re); it != std::sregex_iterator(); ++it)
                names.insert((*it)[1].str());
    }
    return names;
}

}  // namespace

TEST(LookedUpNames, EveryArtNameInTheCodeIsInTheBundles) {
    const auto& registry = vxtest::builtBundles();
    const auto names = namesInSources();
    EXPECT_GT(names.size(), 10u);
    for (const auto& name : names) {
        if (name == "_Model" || name == "_Profile" || name == "_icon") continue;  // suffixes, not names
        EXPECT_TRUE(registry.hasSymbol(name)) << name << " is looked up by the code but no bundle holds it;"
                                              << " add it to assets/lookup-names.json and its generator";
    }
}

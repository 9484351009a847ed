// Every art name that the program's own code writes out (an icon, portrait, figure or
// dialog picture, or art it registers a drawn stand-in for) must be in the built bundles,
// so that nothing falls back to a stand-in or a placeholder at run time; and every sound
// name it plays must be a sound of the bundles, so that nothing is silent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/resources/BuiltBundles.hpp"

namespace {

std::vector<std::pair<std::string, std::string>> sourceFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(VX_SOURCE_DIR) + "/src")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".hpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        files.emplace_back(std::filesystem::relative(entry.path(), VX_SOURCE_DIR).string(), text.str());
    }
    return files;
}

std::vector<std::string> matches(const std::string& text, const std::regex& re, int group = 1) {
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[group].str());
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The sound names the code plays, each with where it was found: the literals and named
// constants handed to `playSound`, the names given to the sound fields of actions and
// animations, the rules' event sounds (`vxsounds::`) and every name of the sound service.
// A constant is followed to the literal it is defined as (through the sound service's
// own constants); one defined apart in several places is checked in each. Read a line at
// a time: every call and definition here stands on one line.
std::vector<std::pair<std::string, std::string>> playedSoundNames() {
    static const std::regex literal(R"re("([^"]+)")re");
    static const std::regex call(R"re(playSound\(([^;]*)\))re");
    static const std::regex constantInCall(R"re(\b(k[A-Z]\w*|[A-Z][A-Z0-9_]{2,})\b)re");
    static const std::regex eventSound(R"re(vxsounds::([A-Z][A-Z0-9_]+))re");
    static const std::regex soundField(R"re(\b\w*[sS]ound\w*\s*=\s*"([^"]+)")re");
    static const std::regex definition(R"re(\b(\w+)\s*=\s*(?:"([^"]+)"|VX_SoundEffects::([A-Z][A-Z0-9_]+)))re");
    struct Definition {
        std::string value, serviceConstant, where;
    };
    std::multimap<std::string, Definition> definitions;
    std::map<std::string, std::string> service;  // the sound service's constants
    std::vector<std::pair<std::string, std::string>> names;
    std::set<std::string> constants;
    for (const auto& [path, text] : sourceFiles()) {
        const bool isService = path.ends_with("VX_SoundEffects.hpp");
        for (const auto& line : linesOf(text)) {
            if (line.find('=') != std::string::npos)
                for (auto it = std::sregex_iterator(line.begin(), line.end(), definition); it != std::sregex_iterator();
                     ++it) {
                    definitions.insert({(*it)[1].str(), {(*it)[2].str(), (*it)[3].str(), path}});
                    if (isService && (*it)[2].matched) {
                        service[(*it)[1].str()] = (*it)[2].str();
                        names.emplace_back((*it)[2].str(), path);
                    }
                }
            if (line.find("playSound(") != std::string::npos)
                for (const auto& args : matches(line, call)) {
                    for (const auto& name : matches(args, literal)) names.emplace_back(name, path);
                    for (const auto& c : matches(args, constantInCall)) constants.insert(c);
                }
            if (line.find("vxsounds::") != std::string::npos)
                for (const auto& c : matches(line, eventSound)) constants.insert(c);
            if (line.find("ound") != std::string::npos)
                for (const auto& name : matches(line, soundField)) names.emplace_back(name, path);
        }
    }
    for (const auto& c : constants) {
        const auto [from, to] = definitions.equal_range(c);
        for (auto it = from; it != to; ++it) {
            const Definition& d = it->second;
            if (d.serviceConstant.empty()) names.emplace_back(d.value, d.where + " (" + c + ")");
            else if (auto s = service.find(d.serviceConstant); s != service.end())
                names.emplace_back(s->second, d.where + " (" + c + ")");
        }
    }
    return names;
}

std::set<std::string> namesInSources() {
    static const std::vector<std::regex> patterns = {
        std::regex(R"re("([A-Za-z0-9_.]+_(icon|Profile|Model|art))")re"),
        std::regex(R"re(registerIfFree\("([^"]+)")re"),
        std::regex(R"re(FoundationArt::create\("([^"]+)")re"),
        std::regex(R"re(ArtLibrary::instance\(\)\.(?:try)?[cC]reate\("([^"]+)")re"),
    };
    std::set<std::string> names;
    for (const auto& [path, source] : sourceFiles())
        for (const auto& re : patterns)
            for (const auto& name : matches(source, re)) names.insert(name);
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

TEST(LookedUpNames, EverySoundTheCodePlaysIsASoundOfTheBundles) {
    const auto& registry = vxtest::builtBundles();
    const auto names = playedSoundNames();
    EXPECT_GT(names.size(), 40u);
    for (const auto& [name, where] : names) {
        const auto* symbol = registry.findSymbol(name);
        EXPECT_TRUE(symbol && symbol->kind == platform::ResourceKind::Sound)
            << "\"" << name << "\" (" << where << ") is played but no bundle holds a sound of that name;"
            << " add it to assets/lookup-names.json, or play the sound service's name";
    }
}

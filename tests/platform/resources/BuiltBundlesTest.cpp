/*
 * Checks the bundles the build wrote against what the program asks of them. The first call to
 * builtBundles loads all three into one registry, which the later tests share and only read. Names
 * to look up come from a JSON list in the source tree, while the size and music tests open files
 * in the binary directory directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/resources/BuiltBundles.hpp"
#include "vx/BundleSizes.hpp"

using platform::ResourceKind;

namespace {

// Parsing with exceptions off turns a missing or malformed file into a discarded value, which is
// no object, so callers can test for it with is_object.
nlohmann::json lookupNames() {
    std::ifstream in(std::string(VX_SOURCE_DIR) + "/assets/lookup-names.json");
    return nlohmann::json::parse(in, nullptr, false);
}

// A family missing from the file makes at() throw, so it fails the test instead of passing as an
// empty list.
std::vector<std::string> list(const nlohmann::json& names, const char* family) {
    return names.at(family).get<std::vector<std::string>>();
}

}  // namespace

TEST(BuiltBundles, LoadInOrderWithoutError) {
    std::string error;
    const auto& registry = vxtest::builtBundles(&error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(registry.loadedBundles(), (std::vector<std::string>{"vxengine", "vx_main", "vxunit_b"}));
}

TEST(BuiltBundles, HoldEveryNameTheProgramLooksUp) {
    const auto names = lookupNames();
    ASSERT_TRUE(names.is_object()) << "assets/lookup-names.json unreadable";
    const auto& registry = vxtest::builtBundles();
    // One group of lookups: the listed name plus the suffix is the symbol's name, and its kind
    // must be one of those given. A figures entry "rogue" would be sought as "rogue_Model" and
    // have to be a clip.
    struct Family {
        const char* family;
        const char* suffix;
        std::vector<ResourceKind> kinds;
    };
    const std::vector<Family> families = {
        {"icons", "", {ResourceKind::VectorArt}},
        {"portraits", "", {ResourceKind::Clip}},
        {"figures", "_Model", {ResourceKind::Clip}},
        {"art", "", {ResourceKind::VectorArt, ResourceKind::Clip}},
        {"sounds", "", {ResourceKind::Sound}},
    };
    for (const auto& f : families) {
        for (const auto& name : list(names, f.family)) {
            const auto* symbol = registry.findSymbol(name + f.suffix);
            ASSERT_NE(symbol, nullptr) << f.family << ": " << name + f.suffix << " is in no bundle";
            EXPECT_NE(std::find(f.kinds.begin(), f.kinds.end(), symbol->kind), f.kinds.end())
                << name << " is " << platform::resourceKindName(symbol->kind);
        }
    }
    // A shrunken list would pass the loop above with little or nothing checked, so a floor is set
    // on its size.
    EXPECT_GE(list(names, "icons").size(), 100u);
}

TEST(BuiltBundles, EveryClipReadsAndEveryPartItNamesExists) {
    const auto& registry = vxtest::builtBundles();
    int clips = 0;
    for (const auto& name : registry.symbolNames()) {
        const auto* symbol = registry.findSymbol(name);
        if (symbol->kind != ResourceKind::Clip) continue;
        ++clips;
        auto parsed = platform::parseClipData(*symbol->bytes);
        ASSERT_TRUE(parsed.ok) << name << ": " << parsed.error;
        for (const auto& part : parsed.clip->parts) {
            if (part.kind == platform::ClipPart::Kind::Clip) {
                // builtClip is null for an unknown name, a symbol of another kind or bytes that do
                // not parse, so a clip part must be readable too. A symbol part below need only
                // exist.
                EXPECT_NE(vxtest::builtClip(part.ref), nullptr) << name << " -> clip " << part.ref;
            }
            if (part.kind == platform::ClipPart::Kind::Symbol) {
                EXPECT_TRUE(registry.hasSymbol(part.ref)) << name << " -> " << part.ref;
            }
        }
        for (const auto& [label, clip] : parsed.clip->frameClips) {
            EXPECT_NE(vxtest::builtClip(clip), nullptr) << name << " -> " << clip;
            // A label with a clip of its own must also have a frame in the parent clip; 0 or less
            // counts as none.
            EXPECT_GT(parsed.clip->labelFrame(label), 0) << name << " label " << label;
        }
    }
    EXPECT_GT(clips, 300);
}

TEST(BuiltBundles, SoundsAreWavePcm) {
    const auto names = lookupNames();
    for (const auto& name : list(names, "sounds")) {
        const auto* s = vxtest::builtBundles().findSymbol(name);
        ASSERT_NE(s, nullptr) << name;
        std::string error;
        const auto bytes = platform::ResourceRegistry::bytesOf(*s, error);
        ASSERT_NE(bytes, nullptr) << name << ": " << error;
        // A plain PCM header takes 44 bytes, so a longer file has something after it.
        ASSERT_GT(bytes->size(), 44u) << name;
        EXPECT_EQ(bytes->substr(0, 4), "RIFF") << name;
        // Bytes 4 to 7 hold a size that differs by file and are skipped; the form type at 8 and
        // the first chunk's name at 12 are compared together.
        EXPECT_EQ(bytes->substr(8, 8), "WAVEfmt ") << name;
    }
}

TEST(BuiltBundles, EffectClipsHaveTheirFixedLengthsAndLeaveAtTheEnd) {
    const auto names = lookupNames();
    for (const auto& [name, length] : names.at("clipLengths").items()) {
        auto clip = vxtest::builtClip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->frames, length.get<int>()) << name;
        const std::vector<platform::ClipCall> last = {{"stop", ""}, {"detach", ""}};
        // Scripts are keyed by frame number, and the last frame must hold exactly these two calls
        // in this order. A last frame without a script makes at() throw.
        EXPECT_EQ(clip->scripts.at(clip->frames), last) << name;
    }
}

TEST(BuiltBundles, ExpectedTotalIsTheSizeOfTheFiles) {
    const std::string dir = VX_BIN_DIR;
    const auto sizes = std::filesystem::file_size(dir + "/vxengine.vxb") + std::filesystem::file_size(dir + "/vx_main.vxb") +
                       std::filesystem::file_size(dir + "/vxunit_b.vxb");
    // The constants are compiled in and the sizes read from disk, so bundles rebuilt without their
    // header show up here.
    EXPECT_EQ(vx::kBundleTotalBytes, sizes);
    EXPECT_EQ(vx::kBundleBytes_vxengine, std::filesystem::file_size(dir + "/vxengine.vxb"));
}

TEST(BuiltBundles, MusicTracksOfThePlayListAreOggVorbis) {
    for (const auto& track : list(lookupNames(), "music")) {
        std::ifstream in(std::string(VX_BIN_DIR) + "/" + track, std::ios::binary);
        ASSERT_TRUE(in) << track;
        // 64 bytes reach far enough: the first Ogg page has a 27-byte header and a one-byte
        // segment table, then a packet type byte, which puts "vorbis" at offset 29.
        std::string head(64, '\0');
        in.read(head.data(), head.size());
        EXPECT_EQ(head.substr(0, 4), "OggS") << track;
        EXPECT_NE(head.find("vorbis"), std::string::npos) << track;
    }
}

TEST(BuiltBundles, UnitArtStubDeclarationGivesWayToTheEngineClass) {
    // No class was registered by code in this registry, so the bundle's own declaration is what
    // the lookup finds.
    const auto* decl = vxtest::builtBundles().findSymbol("vx.animations.VX_UnitModel");
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(decl->kind, ResourceKind::ClassDecl);
    EXPECT_EQ(decl->bundle, "vxunit_b");
}

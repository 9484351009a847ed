/*
 * Follows bundle data from the writer to the registry: entries are serialised in memory, parsed
 * back, damaged in various ways, then written to temporary files that a BundleLoader reads into a
 * ResourceRegistry. The parser must give a reason for each kind of damage, and the loader must
 * stop at the first bad file. The last tests use the registry alone, to settle who owns a name
 * when code and bundles both claim it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "platform/core/Trace.hpp"
#include "platform/resources/Bundle.hpp"
#include "platform/resources/BundleLoader.hpp"
#include "platform/resources/Crc32.hpp"
#include "platform/resources/ResourceRegistry.hpp"

using namespace platform;

namespace {

BundleEntry entry(std::string name, ResourceKind kind, std::string data) {
    return {std::move(name), kind, std::make_shared<const std::string>(std::move(data)), {}};
}

// The sound's length is passed explicitly because its data contains zero bytes; without the 12 the
// string would end after "RIFF". The order matters too: tests that damage the tail of the file
// expect the fault to be reported for "hitMarker", the last entry.
std::string sampleBundle() {
    return writeBundle({entry("attack_icon", ResourceKind::VectorArt, "<svg/>"),
                        entry("swing_st", ResourceKind::Sound, std::string("RIFF\0\0\0\0WAVE", 12)),
                        entry("hitMarker", ResourceKind::Clip, R"({"frames":35})")});
}

// The process id in the directory name keeps test runs at the same time apart. The stream is a
// temporary, so it is flushed and closed at the end of its statement, before a caller opens the
// path. The file's name without extension later serves as the bundle's name.
std::string writeTemp(const std::string& name, const std::string& bytes) {
    auto dir = std::filesystem::temp_directory_path() / ("vx_bundle_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

}  // namespace

// CRC-32 variants differ in bit order and final inversion; this input is the usual way to tell
// them apart, and bundles written with another variant would no longer load.
TEST(Crc32, MatchesTheStandardCheckValue) { EXPECT_EQ(crc32("123456789"), 0xCBF43926u); }

TEST(Bundle, RoundTripsEveryEntryWithItsKind) {
    auto parsed = parseBundle("sample", sampleBundle());
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.bundle.entries.size(), 3u);
    EXPECT_EQ(parsed.bundle.entries[0].name, "attack_icon");
    EXPECT_EQ(parsed.bundle.entries[0].kind, ResourceKind::VectorArt);
    EXPECT_EQ(*parsed.bundle.entries[0].bytes, "<svg/>");
    EXPECT_EQ(parsed.bundle.entries[1].kind, ResourceKind::Sound);
    // All twelve bytes come back, so lengths are stored and zero bytes do not end an entry.
    EXPECT_EQ(parsed.bundle.entries[1].bytes->size(), 12u);
    EXPECT_EQ(*parsed.bundle.entries[2].bytes, R"({"frames":35})");
}

TEST(Bundle, EmptyBundleIsValid) {
    auto parsed = parseBundle("empty", writeBundle({}));
    EXPECT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(parsed.bundle.entries.empty());
}

TEST(Bundle, EveryTruncationIsRejectedWithAReason) {
    const std::string whole = sampleBundle();
    // Runs from the empty file to one byte short of the whole, so each possible cut is tried,
    // including those inside the header and between entries.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        auto parsed = parseBundle("cut", std::string_view(whole).substr(0, n));
        EXPECT_FALSE(parsed.ok) << "length " << n;
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a "starts with" test.
        EXPECT_EQ(parsed.error.rfind("bundle cut: ", 0), 0u) << parsed.error;
    }
}

TEST(Bundle, EveryFlippedByteIsRejected) {
    const std::string whole = sampleBundle();
    for (std::size_t i = 0; i < whole.size(); ++i) {
        std::string damaged = whole;
        // XOR with a nonzero value changes the byte whatever it was, so no round of the loop
        // passes an undamaged file. It follows that each byte of the format must be covered by
        // some check; padding that nobody verifies would fail here.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
        auto parsed = parseBundle("flip", damaged);
        EXPECT_FALSE(parsed.ok) << "byte " << i;
        EXPECT_FALSE(parsed.error.empty());
    }
}

TEST(Bundle, NamesTheFault) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    std::string badVersion = sampleBundle();
    // Byte 4 is the low byte of the version number.
    badVersion[4] = 9;
    // Re-seal the header so only the version is wrong.
    const std::uint32_t crc = crc32(std::string_view(badVersion).substr(0, 20));
    // The checksum covers the first 20 bytes and sits in bytes 20 to 23, lowest byte first:
    // 0x11223344 is stored as 44 33 22 11. Left stale, it would no longer match the changed
    // header.
    for (int i = 0; i < 4; ++i) badVersion[20 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    std::string damagedBlob = sampleBundle();
    // The last byte of the file is the closing brace of hitMarker's JSON; flipping its lowest bit
    // turns "}" into "|", so only that entry's data is wrong.
    damagedBlob.back() = static_cast<char>(damagedBlob.back() ^ 1);
    // The cases also pin the order of the checks. Twenty-four x's are long enough to be a header,
    // so they get as far as the magic. Cutting three bytes leaves the entry list whole, but the 13
    // bytes of hitMarker now reach past the end of the file, which is reported as such and not as
    // damaged data.
    const std::vector<Case> cases = {
        {"", "truncated header"},
        {std::string(24, 'x'), "bad magic"},
        {badVersion, "unsupported version 9"},
        {damagedBlob, "\"hitMarker\": damaged data"},
        {sampleBundle().substr(0, sampleBundle().size() - 3), "\"hitMarker\": data outside the file"},
        {writeBundle({entry("a", ResourceKind::Data, "1"), entry("a", ResourceKind::Data, "2")}),
         "duplicate name"},
    };
    for (const auto& c : cases) {
        auto parsed = parseBundle("b", c.bytes);
        EXPECT_FALSE(parsed.ok);
        EXPECT_NE(parsed.error.find(c.expected), std::string::npos) << parsed.error;
    }
}

TEST(BundleLoader, LoadsFilesInOrderAChunkAtATimeAndCountsBytes) {
    const std::string first = writeBundle({entry("one", ResourceKind::Data, std::string(1000, 'a'))});
    const std::string second = writeBundle({entry("two", ResourceKind::Sound, std::string(500, 'b')),
                                            entry("one", ResourceKind::Data, "later, ignored")});
    ResourceRegistry registry;
    // The last argument caps a step at 100 bytes, so both files take many steps. The second file
    // repeats the name "one" to show what a later bundle does to a name already held.
    BundleLoader loader({writeTemp("first.vxb", first), writeTemp("second.vxb", second)}, registry, 100);
    std::size_t steps = 0;
    std::uint64_t previous = 0;
    while (!loader.finished()) {
        loader.step();
        EXPECT_GE(loader.bytesLoaded(), previous);
        // The values are unsigned: if the count ever fell, the difference would wrap to a huge
        // number and fail here too.
        EXPECT_LE(loader.bytesLoaded() - previous, 100u);
        previous = loader.bytesLoaded();
        ++steps;
    }
    EXPECT_EQ(loader.state(), BundleLoader::State::Done) << loader.error();
    EXPECT_EQ(loader.bytesLoaded(), first.size() + second.size());
    // A lower bound only: at 100 bytes a step at most, 1650 bytes would need 16 full steps and a
    // rest, and the integer division drops the rest.
    EXPECT_GE(steps, (first.size() + second.size()) / 100);
    EXPECT_EQ(registry.loadedBundles(), (std::vector<std::string>{"first", "second"}));
    ASSERT_NE(registry.findSymbol("one"), nullptr);
    EXPECT_EQ(registry.findSymbol("one")->bundle, "first");  // the first bundle keeps the name
    EXPECT_TRUE(registry.hasSound("two"));
    EXPECT_FALSE(registry.hasSound("one"));
}

// A bundle's sounds stay in its file until a device asks for them; a file changed under the
// running program gives an error for that sound, not wrong data.
TEST(BundleLoader, SoundsAreReadFromTheFileWhenAskedForAndCheckedAgain) {
    const std::string wave = std::string("RIFF\0\0\0\0WAVEfmt ", 16) + std::string(300, 's');
    const std::string path =
        writeTemp("sounds.vxb", writeBundle({entry("swing_st", ResourceKind::Sound, wave),
                                             entry("hitMarker", ResourceKind::Clip, "{}")}));
    ResourceRegistry registry;
    BundleLoader loader({path}, registry);
    loader.loadAll();
    ASSERT_EQ(loader.state(), BundleLoader::State::Done) << loader.error();
    const auto* sound = registry.findSymbol("swing_st");
    ASSERT_NE(sound, nullptr);
    // Null bytes mean that the data is still in the file, so a caller must go through bytesOf,
    // which reads it from the recorded place, and not use the pointer directly.
    EXPECT_EQ(sound->bytes, nullptr);
    ASSERT_NE(registry.findSymbol("hitMarker")->bytes, nullptr);  // everything else is held
    std::string error;
    const auto bytes = ResourceRegistry::bytesOf(*sound, error);
    ASSERT_NE(bytes, nullptr) << error;
    EXPECT_EQ(*bytes, wave);

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes build on one another and must stay in this order: each acts on the file the one
    // before left, and removal comes last. They capture by reference, so they use the sound's
    // recorded place directly.
    const std::vector<Change> changes = {
        {"one byte of the sound changed",
         [&] {
             // Opening for both reading and writing keeps the contents; output mode alone would
             // empty the file. Offset 20 lies in the run of "s" after the 16 header bytes, so
             // writing "x" does change a byte.
             std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(static_cast<std::streamoff>(sound->place.offset + 20));
             f.put('x');
         }},
        {"the file cut short", [&] { std::filesystem::resize_file(path, sound->place.offset + 10); }},
        {"the file gone", [&] { std::filesystem::remove(path); }},
    };
    for (const auto& change : changes) {
        change.make();
        // Without this, the message from the previous change could satisfy the check.
        error.clear();
        EXPECT_EQ(ResourceRegistry::bytesOf(*sound, error), nullptr) << change.what;
        EXPECT_NE(error.find("no longer holds"), std::string::npos) << change.what << ": " << error;
    }
}

TEST(BundleLoader, DamagedOrMissingFileFailsWithoutLoadingTheRest) {
    std::string damaged = writeBundle({entry("x", ResourceKind::Data, "payload")});
    damaged.resize(damaged.size() - 2);
    const std::string good = writeBundle({entry("y", ResourceKind::Data, "fine")});
    struct Case {
        std::vector<std::string> files;
        std::string expected;
    };
    // The good file comes after the damaged one, so finding "y" in the registry would mean that
    // loading went on past the failure. The second case shows that a file which cannot be opened
    // is still reported under the name taken from its path.
    const std::vector<Case> cases = {
        {{writeTemp("damaged.vxb", damaged), writeTemp("good.vxb", good)}, "bundle damaged: entry 0 \"x\""},
        {{"/nonexistent/dir/vxengine.vxb"}, "bundle vxengine: cannot open"},
    };
    for (const auto& c : cases) {
        ResourceRegistry registry;
        TraceCapture traces;
        BundleLoader loader(c.files, registry);
        loader.loadAll();
        EXPECT_EQ(loader.state(), BundleLoader::State::Failed);
        EXPECT_NE(loader.error().find(c.expected), std::string::npos) << loader.error();
        EXPECT_TRUE(traces.contains("BUNDLE ERROR: "));
        EXPECT_FALSE(registry.hasSymbol("y"));
        EXPECT_EQ(loader.step(), 0u);  // stays failed
    }
}

// Both lookups return null, but only the first writes a line, so code that asks on every frame
// does not flood the trace.
TEST(ResourceRegistry, MissingNameIsTracedOnce) {
    ResourceRegistry registry;
    TraceCapture traces;
    EXPECT_EQ(registry.lookup("nothing_icon"), nullptr);
    EXPECT_EQ(registry.lookup("nothing_icon"), nullptr);
    EXPECT_EQ(traces.text(), "RESOURCE MISSING: nothing_icon\n");
}

namespace {
// A small hierarchy whose who() reveals which factory made an object.
struct Base {
    virtual ~Base() = default;
    virtual std::string who() const = 0;
};
struct Engine : Base {
    std::string who() const override { return "engine"; }
};
struct Stub : Base {
    std::string who() const override { return "stub"; }
};
}  // namespace

TEST(ResourceRegistry, FirstRegisteredClassWins) {
    ResourceRegistry registry;
    TraceCapture traces;
    const std::string name = "vx.animations.VX_UnitModel";
    EXPECT_TRUE(registry.registerClass<Base>(name, [] { return std::make_shared<Engine>(); }));
    // The return value tells whether the registration took hold; the factory refused here is never
    // used, as who() confirms below.
    EXPECT_FALSE(registry.registerClass<Base>(name, [] { return std::make_shared<Stub>(); }));
    // The unit-art bundle's own declaration comes later and is ignored as well.
    Bundle art{"vxunit_b", {entry(name, ResourceKind::ClassDecl, R"({"class":")" + name + R"("})")}};
    registry.addBundle(art);
    EXPECT_EQ(registry.classOrigin(name), "code");
    ASSERT_NE(registry.create<Base>(name), nullptr);
    EXPECT_EQ(registry.create<Base>(name)->who(), "engine");
    EXPECT_EQ(registry.create<Base>("vx.prompts.VX_Nothing"), nullptr);
    // The type asked for must be the one the name was registered with. The factory does make an
    // Engine, but the name was registered for Base, so asking for Engine gives null.
    EXPECT_EQ(registry.create<Engine>(name), nullptr);  // registered for another type
}

TEST(ResourceRegistry, BundleDeclarationHoldsANameNoCodeClaimed) {
    ResourceRegistry registry;
    const std::string name = "vx.animations.VX_UnitModel";
    Bundle art{"vxunit_b", {entry(name, ResourceKind::ClassDecl, R"({"class":")" + name + R"("})")}};
    registry.addBundle(art);
    // A name can be known and still have no factory: the declaration makes hasClass true and
    // records the bundle as origin, yet create returns null. Code that needs an object must check
    // the result of create, not hasClass.
    EXPECT_TRUE(registry.hasClass(name));
    EXPECT_EQ(registry.classOrigin(name), "vxunit_b");
    EXPECT_EQ(registry.create<Base>(name), nullptr);
}

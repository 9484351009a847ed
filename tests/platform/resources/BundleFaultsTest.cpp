/*
 * Feeds the platform self-containing clips, frame numbers that are not finite, an SVG of enormous
 * width and text box sides below zero or far too large, and expects a trace, an error text or a
 * bounded size each time. Tests that need bundle entries hand them to the fixture, which puts them
 * in its own registry and then registers their art in the shared ArtLibrary, where clips are
 * created by name. Library, clock and MovieClip state outlive a test, so the fixture resets them
 * on both sides of it.
 */
#include <gtest/gtest.h>

#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/resources/Bundle.hpp"
#include "platform/resources/BundleArt.hpp"
#include "platform/resources/ClipData.hpp"
#include "platform/resources/ResourceRegistry.hpp"
#include "platform/text/TextField.hpp"

using namespace platform;

namespace {

// Damaged bundles, built here: each once overflowed the stack or converted an absurd
// number to an integer.
class BundleFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameClock::instance().resetForTests();
        MovieClip::resetForTests();
        ArtLibrary::instance().resetForTests();
    }
    // The library is reset while the registry that filled it still exists, since fixture members
    // are destroyed only after TearDown.
    void TearDown() override {
        ArtLibrary::instance().resetForTests();
        MovieClip::resetForTests();
        FrameClock::instance().resetForTests();
    }
    static BundleEntry entry(std::string name, ResourceKind kind, std::string data) {
        return {std::move(name), kind, std::make_shared<const std::string>(std::move(data)), {}};
    }
    // The bundle has to be in the registry first, because registerBundleArt draws on what the
    // registry holds at that point.
    void load(std::vector<BundleEntry> entries) {
        registry.addBundle(Bundle{"damaged", std::move(entries)});
        registerBundleArt(registry, ArtLibrary::instance());
    }
    ResourceRegistry registry;
};

TEST_F(BundleFaultsTest, AClipThatContainsItselfIsBuiltOnceWithATrace) {
    // Two shapes of cycle: "selfish" closes on itself in one step, while "ping" closes through
    // "pong" in two, which a check of the direct parent alone would not notice.
    load({entry("selfish", ResourceKind::Clip, R"({"frames":2,"parts":[{"name":"me","clip":"selfish"}]})"),
          entry("ping", ResourceKind::Clip, R"({"frames":1,"parts":[{"name":"other","clip":"pong"}]})"),
          entry("pong", ResourceKind::Clip, R"({"frames":1,"parts":[{"name":"other","clip":"ping"}]})")});
    for (const char* name : {"selfish", "ping"}) {
        SCOPED_TRACE(name);
        // A fresh capture for each name, so the message about "selfish" cannot satisfy the check
        // for "ping".
        TraceCapture trace;
        auto clip = std::dynamic_pointer_cast<MovieClip>(ArtLibrary::instance().create(name));
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(trace.contains(std::string("clip ") + name + " contains itself through its parts"))
            << trace.text();
        // The clip is still held here, so the nested parts also have to get through a frame of the
        // clock.
        FrameClock::instance().tick();
    }
    // The inner clip is empty: one level of nesting, no more.
    auto clip = std::dynamic_pointer_cast<MovieClip>(ArtLibrary::instance().create("ping"));
    auto pong = std::dynamic_pointer_cast<DisplayObjectContainer>(clip->getChildByName("other"));
    ASSERT_NE(pong, nullptr);
    auto innerPing = std::dynamic_pointer_cast<DisplayObjectContainer>(pong->getChildByName("other"));
    ASSERT_NE(innerPing, nullptr);
    // Traced: ping holds "other" (pong), which holds "other" (ping again), and that second ping
    // has no children. It is still a container, not null, so code that looks up the part finds
    // something.
    EXPECT_EQ(innerPing->numChildren(), 0);
}

TEST_F(BundleFaultsTest, NumbersThatFitNoIntegerAreRefusedInClipData) {
    // Frame keys are JSON strings turned into floating-point numbers, so "nan" and "-inf" count as
    // numbers and must fail the range check. NaN needs care there: every ordered comparison with
    // it is false, so a test for "too small or too large" lets it through.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"frames":3,"scripts":{"nan":[["stop"]]}})", "frame nan out of range"},
        {R"({"frames":3,"scripts":{"1e300":[["stop"]]}})", "frame 1e+300 out of range"},
        {R"({"frames":3,"scripts":{"-inf":[["stop"]]}})", "frame -inf out of range"},
        {R"({"frames":1e300})", "bad frame count"},
        {R"({"frames":3,"labels":{"x":1e300}})", "out of range"},
        {R"({"frames":3,"parts":[{"name":"t","text":"hi","w":1e300,"h":10}]})", "text width out of range"},
        {R"({"frames":3,"parts":[{"name":"t","text":"hi","w":-4,"h":10}]})", "text width out of range"},
        {R"({"frames":3,"parts":[{"name":"t","text":"hi","w":40,"h":-1}]})", "text height out of range"},
    };
    for (const auto& [json, why] : cases) {
        SCOPED_TRACE(json);
        const auto parsed = parseClipData(json);
        EXPECT_FALSE(parsed.ok);
        EXPECT_NE(parsed.error.find(why), std::string::npos) << parsed.error;
    }
    // The control case: an ordinary key in range still parses, so the refusals above are not a
    // blanket one.
    EXPECT_TRUE(parseClipData(R"({"frames":3,"scripts":{"2":[["stop"]]}})").ok);
}

TEST_F(BundleFaultsTest, AnSvgOfAbsurdSizeBecomesABitmapOfTheLargestSide) {
    load({entry("wide", ResourceKind::VectorArt,
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e30" height="10"><rect width="5" height="5"/></svg>)"),
          entry("thin", ResourceKind::VectorArt,
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="0.001" height="10"><rect width="5" height="5"/></svg>)")});
    // The scale of 2 applies before the limits, and each side is limited by itself: 1e30 is cut to
    // kMaxSide while the height stays 10 * 2 = 20, so proportions are not kept. The thin image
    // would be 0.002 pixels wide and gets 1.
    auto wide = rasterizeVectorArt(registry, "wide", 2.0);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->width(), BitmapData::kMaxSide);
    EXPECT_EQ(wide->height(), 20);
    auto thin = rasterizeVectorArt(registry, "thin", 2.0);
    ASSERT_NE(thin, nullptr);
    EXPECT_EQ(thin->width(), 1);
}

TEST_F(BundleFaultsTest, ATextBoxRefusesNegativeSidesAndCutsAbsurdOnes) {
    TextField field;
    field.setWidth(120);
    field.setWidth(-3);
    EXPECT_EQ(field.width(), 120);
    field.setWidth(1e300);
    EXPECT_EQ(field.width(), TextField::kMaxBoxSide);
    field.setHeight(std::numeric_limits<double>::infinity());
    // Taken after the infinite height on purpose. Had infinity been cut to kMaxBoxSide, the next
    // call would set the same height and the signature would stay equal; the difference shows that
    // infinity is refused and 1e300 is cut.
    const auto before = field.contentSignature();
    field.setHeight(1e300);
    EXPECT_EQ(field.height(), TextField::kMaxBoxSide);
    EXPECT_NE(field.contentSignature(), before);  // the height changed from its default
}

}  // namespace

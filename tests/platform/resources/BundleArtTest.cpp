#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/FrameClock.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"
#include "platform/resources/BuiltBundles.hpp"
#include "platform/resources/BundleArt.hpp"
#include "platform/text/TextField.hpp"

using namespace platform;

namespace {

class BundleArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameClock::instance().resetForTests();
        MovieClip::resetForTests();
        ArtLibrary::instance().resetForTests();
        registerBundleArt(vxtest::builtBundles(), ArtLibrary::instance());
        auto& hooks = ClipScriptHooks::shared();
        hooks.fireEvent = [this](const std::string& e, MovieClip& clip) { record(clip, e); };
        hooks.playSound = [this](const std::string& s, MovieClip& clip) { record(clip, "\"" + s + "\""); };
        hooks.setTeamColor = [this](MovieClip& clip) { coloured.push_back(clip.parent() ? clip.parent()->name : ""); };
    }
    void TearDown() override {
        ClipScriptHooks::shared() = {};
        ArtLibrary::instance().resetForTests();
        MovieClip::resetForTests();
        FrameClock::instance().resetForTests();
    }
    // What the clip of the label being watched fires (the idle clip beneath runs on too).
    void record(MovieClip& clip, const std::string& what) {
        if (watched.empty() || clip.name == watched) fired.push_back(std::to_string(frame) + " " + what);
    }

    // Shows a label of a figure and runs display frames, writing down what fires on
    // which frame of the label's clip: its first frame is the first display frame that
    // shows it, so an event on frame N comes N - 1 frames later.
    std::vector<std::string> play(const std::string& figure, const std::string& label, int frames) {
        auto model = std::dynamic_pointer_cast<DisplayObjectContainer>(ArtLibrary::instance().create(figure));
        EXPECT_NE(model, nullptr);
        auto myModel = std::dynamic_pointer_cast<MovieClip>(model->getChildByName("myModel"));
        EXPECT_NE(myModel, nullptr);
        fired.clear();
        watched = label;
        myModel->gotoAndStop(label);
        for (frame = 1; frame <= frames; ++frame) FrameClock::instance().tick();
        return fired;
    }

    int frame = 0;
    std::string watched;
    std::vector<std::string> fired;
    std::vector<std::string> coloured;
};

}  // namespace

TEST_F(BundleArtTest, FigureAttackFiresOnItsFramesThroughTheDisplayTree) {
    EXPECT_EQ(play("waterElemental_Model", "Attack", 75),
              (std::vector<std::string>{"20 \"en_amb_waterrelease\"", "30 onPrepareBlock", "45 onAttackImpact",
                                        "75 onAnimationComplete"}));
    EXPECT_EQ(play("minotaur_Model", "Attack", 60),
              (std::vector<std::string>{"30 onPrepareBlock", "35 \"swing_lg_wpn\"", "35 onAttackImpact",
                                        "60 onAnimationComplete"}));
    EXPECT_EQ(play("fireElemental_Model", "TakeDamage", 1), (std::vector<std::string>{"1 onAnimationComplete"}));
}

TEST_F(BundleArtTest, BlockHoldsItsLastFrame) {
    auto out = play("barbarian_Model", "Block", 40);
    EXPECT_EQ(out, (std::vector<std::string>{"23 onAnimationComplete"}));
}

TEST_F(BundleArtTest, IdlePoseAsksForItsCacheAndTeamPartsColourThemselves) {
    auto model = std::dynamic_pointer_cast<DisplayObjectContainer>(ArtLibrary::instance().create("waterElemental_Model"));
    ASSERT_NE(model, nullptr);
    auto myModel = std::dynamic_pointer_cast<MovieClip>(model->getChildByName("myModel"));
    ASSERT_NE(myModel, nullptr);
    fired.clear();
    frame = 1;
    myModel->gotoAndStop("Idle");
    FrameClock::instance().tick();  // the first frame that shows the pose
    EXPECT_NE(std::find(fired.begin(), fired.end(), "1 onIdleBreathCheck"), fired.end());
    ASSERT_FALSE(coloured.empty());
    EXPECT_EQ(coloured.front(), "pose");  // the bracer stands in the idle pose
    // The idle clip is a named child whose top child is the pose.
    auto idle = std::dynamic_pointer_cast<DisplayObjectContainer>(myModel->getChildByName("Idle"));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->getChildAt(idle->numChildren() - 1)->name, "pose");
}

TEST_F(BundleArtTest, VectorArtBecomesASmoothBitmapOfItsSize) {
    auto icon = ArtLibrary::instance().create("attack_icon");
    auto bitmap = std::dynamic_pointer_cast<Bitmap>(icon);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NEAR(bitmap->width(), 64, 0.5);
    EXPECT_NEAR(bitmap->height(), 64, 0.5);
    // The plate is opaque in the middle and clear in the corner.
    EXPECT_EQ(bitmap->bitmapData()->getPixel32(64, 64) >> 24, 0xFFu);
    EXPECT_EQ(bitmap->bitmapData()->getPixel32(0, 0) >> 24, 0u);
}

// Large art (a board's tiles, a mission's backdrop) is shared while something shows it and
// let go when nothing does; asked for again, it is drawn anew to the same pixels. Small art
// stays drawn.
TEST_F(BundleArtTest, LargeArtLivesWhileShownAndIsDrawnAgainTheSame) {
    auto pixelsOf = [](const std::shared_ptr<DisplayObject>& art) {
        auto bitmap = std::dynamic_pointer_cast<Bitmap>(art);
        return bitmap ? bitmap->bitmapData() : nullptr;
    };
    for (const char* name : {"iceTileset", "tutorial1_BD"}) {
        SCOPED_TRACE(name);
        auto first = ArtLibrary::instance().create(name);
        auto second = ArtLibrary::instance().create(name);
        ASSERT_TRUE(pixelsOf(first));
        EXPECT_EQ(pixelsOf(first), pixelsOf(second));
        const auto before = pixelsOf(first)->clone();
        std::weak_ptr<BitmapData> held = pixelsOf(first);
        first.reset();
        EXPECT_FALSE(held.expired());  // the second still shows them
        second.reset();
        EXPECT_TRUE(held.expired());
        auto again = pixelsOf(ArtLibrary::instance().create(name));
        ASSERT_TRUE(again);
        ASSERT_EQ(again->width(), before->width());
        ASSERT_EQ(again->height(), before->height());
        EXPECT_TRUE(std::equal(again->data(), again->data() + std::size_t(again->width()) * std::size_t(again->height()),
                               before->data()));
    }
    std::weak_ptr<BitmapData> icon = pixelsOf(ArtLibrary::instance().create("attack_icon"));
    EXPECT_FALSE(icon.expired());
}

TEST_F(BundleArtTest, NamedPartsAndTextFieldsOfHudArt) {
    auto badge = std::dynamic_pointer_cast<DisplayObjectContainer>(ArtLibrary::instance().create("VX_PlayerBadge"));
    ASSERT_NE(badge, nullptr);
    for (const char* part : {"badgeTile", "profileBack", "teamColor", "unitProfile", "profileIconSlot", "cardIcon",
                             "manaIcon", "valorIcon", "playerTeamBack", "playerTeamColor"})
        EXPECT_NE(badge->getChildByName(part), nullptr) << part;
    for (const char* field : {"playerNameText", "teamText", "cardsLeft", "manaLeft", "valor", "dropTimerField"})
        EXPECT_NE(std::dynamic_pointer_cast<TextField>(badge->getChildByName(field)), nullptr) << field;
    auto tc = std::dynamic_pointer_cast<DisplayObjectContainer>(badge->getChildByName("teamColor"));
    ASSERT_NE(tc, nullptr);
    EXPECT_NE(tc->getChildByName("tc"), nullptr);
}

TEST_F(BundleArtTest, FigureIsMadeAsTheClassCodeRegisteredFirst) {
    // The engine registers its figure class before the unit art arrives; the bundle's
    // own declaration of the name then gives way to it.
    ResourceRegistry registry;
    struct Figure : MovieClip {};
    registry.registerClass<MovieClip>("vx.animations.VX_UnitModel", [] { return std::make_shared<Figure>(); });
    for (const auto& name : vxtest::builtBundles().symbolNames()) {
        const auto* s = vxtest::builtBundles().findSymbol(name);
        registry.addSymbol({s->name, s->kind, s->bundle, s->bytes, s->place});
    }
    ArtLibrary::instance().resetForTests();
    registerBundleArt(registry, ArtLibrary::instance());
    EXPECT_NE(std::dynamic_pointer_cast<Figure>(ArtLibrary::instance().create("rogue_Model")), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<Figure>(ArtLibrary::instance().create("hitMarker")), nullptr);
}

TEST_F(BundleArtTest, ASymbolPartAtItsOwnOriginIsDrawnAtTheSizeOfItsArt) {
    // Vector art is rasterised at twice its size and shown at half; a part placed without an
    // origin of its own must keep that half, like one placed by its origin.
    struct Case {
        const char* clip;
        double width, height;
    };
    for (const Case& c : {Case{"hitMarker", 64, 64}, Case{"VX_TargetHighlighter", 64, 64},
                          Case{"VX_SelectionIndicator", 64, 64}, Case{"VX_MageStart", 64, 64},
                          Case{"VX_ValorReq", 22, 24}, Case{"VX_UnitSelectionIndicator", 64, 64}}) {
        auto clip = ArtLibrary::instance().create(c.clip);
        ASSERT_NE(clip, nullptr) << c.clip;
        const auto b = clip->getBounds(clip.get());
        EXPECT_NEAR(b.width, c.width, 1.5) << c.clip;
        EXPECT_NEAR(b.height, c.height, 1.5) << c.clip;
    }
}

TEST_F(BundleArtTest, ArtPartsTakeNoTapOfTheirOwnAndTextPartsStandWhereTheArtPutsThem) {
    // A highlight laid over a button, taking no pointer itself, leaves the tap to the button.
    auto stage = std::make_shared<Stage>(200, 200);
    auto button = std::make_shared<Sprite>();
    button->graphics().beginFill(0x808080);
    button->graphics().drawRect(0, 0, 100, 100);
    button->graphics().endFill();
    stage->addChild(button);
    auto highlight = ArtLibrary::instance().create("VX_SpaceHighlight");
    highlight->mouseEnabled = false;
    stage->addChild(highlight);
    EXPECT_EQ(stage->hitTarget(30, 30), button.get());
    // A clip that takes the pointer is hit through its art.
    auto mark = std::dynamic_pointer_cast<DisplayObjectContainer>(ArtLibrary::instance().create("VX_TargetHighlighter"));
    ASSERT_NE(mark, nullptr);
    mark->x = 120;
    stage->addChild(mark);
    EXPECT_EQ(stage->hitTarget(150, 30), mark.get());
    // The die's number stands where the die's art puts it.
    auto die = std::dynamic_pointer_cast<DisplayObjectContainer>(ArtLibrary::instance().create("VX_Icosa"));
    ASSERT_NE(die, nullptr);
    auto result = die->getChildByName("dieResult");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->x, 26);
    EXPECT_EQ(result->y, 28);
}

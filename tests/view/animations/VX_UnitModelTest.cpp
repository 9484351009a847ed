#include <gtest/gtest.h>

#include "BuiltArt.hpp"
#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/audio/RecordingAudioBackend.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "view/animations/VX_UnitArt.hpp"
#include "view/animations/VX_UnitModel.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {

class UnitModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::FrameClock::instance().resetForTests();
        Animate::resetForTests();
        ASSERT_EQ(vxtest::useBuiltArt(), "");
    }
    void TearDown() override {
        RM::flushDeferredReleases();
        Animate::resetForTests();
        platform::FrameClock::instance().resetForTests();
    }
    static void tick(int n = 1) { platform::FrameClock::instance().tickFrames(n); }
};

// The frames the rules wait on come from the art's clips: an event on frame N of a clip
// runs on the N-th frame tick after the request, N - 1 frames after the clip first shows.
TEST_F(UnitModelTest, ClipTimingsOfSeveralFiguresMatchTheArtTable) {
    struct Case {
        const char* art;
        int prepare, impact, attackEnd, charge, cast, castEnd;
    };
    const Case cases[] = {
        {"waterElemental", 30, 45, 75, 0, 74, 75}, {"paladin", 21, 36, 50, 2, 70, 80},
        {"fighterMage", 9, 24, 45, 5, 54, 65},     {"minotaur", 30, 35, 60, 10, 33, 66},
        {"bard", 30, 45, 80, 35, 105, 114},        {"skeletonWarrior", 26, 41, 65, 0, 59, 60},
    };
    using M = VX_UnitModel;
    for (const auto& c : cases) {
        EXPECT_EQ(VX_UnitArt::eventFrame(c.art, "Attack", M::PREPARE_BLOCK), c.prepare) << c.art;
        EXPECT_EQ(VX_UnitArt::eventFrame(c.art, "Attack", M::ATTACK_IMPACT), c.impact) << c.art;
        EXPECT_EQ(VX_UnitArt::eventFrame(c.art, "Attack", M::ANIMATION_COMPLETE), c.attackEnd) << c.art;
        EXPECT_EQ(VX_UnitArt::eventFrame(c.art, "Cast", M::CHARGE_SPELL), c.charge) << c.art;
        EXPECT_EQ(VX_UnitArt::eventFrame(c.art, "Cast", M::CAST_COMPLETE), c.cast) << c.art;
        EXPECT_EQ(VX_UnitArt::length(c.art, "Cast"), c.castEnd) << c.art;

        auto figure = std::make_shared<VX_UnitModel>(c.art);
        figure->init();
        ASSERT_TRUE(figure->hasArt()) << c.art;
        int frame = 0, impactAt = -1, castAt = -1;
        figure->attack(-1, -1, [&] { impactAt = frame; });
        for (frame = 1; frame <= 150 && impactAt < 0; ++frame) tick();
        EXPECT_EQ(impactAt, c.impact) << c.art;
        figure->cast(-1, -1, "", [&] { castAt = frame; });
        const int castStart = frame;
        for (; frame <= 400 && castAt < 0; ++frame) tick();
        EXPECT_EQ(castAt - castStart + 1, c.cast) << c.art;
        RM::destruct(figure);
    }
}

TEST_F(UnitModelTest, WalkLeavesItsLoopAtTheFirstCyclePointAfterTheLastStep) {
    auto figure = std::make_shared<VX_UnitModel>("waterElemental");
    figure->init();
    figure->playMove(false);
    EXPECT_EQ(figure->currentAnimationName, "IdleToMove");
    tick(9);
    EXPECT_EQ(figure->currentAnimationName, "Move");
    tick(40);
    EXPECT_EQ(figure->currentAnimationName, "Move");  // walking on while moving
    figure->stopMoving();
    tick(20);
    EXPECT_EQ(figure->currentAnimationName, "MoveToIdle");
    tick(10);
    EXPECT_EQ(figure->currentAnimationName, "Idle");
    EXPECT_TRUE(figure->isIdle);
    EXPECT_FALSE(figure->queIsRunning);
}

// Art without the event must not hold the battle: a label that fires no impact runs the
// step at once; a figure without art does everything at once.
TEST_F(UnitModelTest, ArtWithoutItsEventsFallsBackToTheImmediateStep) {
    auto none = std::make_shared<VX_UnitModel>("noSuchFigure");
    none->init();
    EXPECT_FALSE(none->hasArt());
    bool hit = false, cast = false, gone = false;
    none->attack(-1, -1, [&] { hit = true; });
    none->cast(-1, -1, "", [&] { cast = true; });
    EXPECT_TRUE(hit);
    EXPECT_TRUE(cast);
    none->playDefeat([&] { gone = true; });
    tick(40);
    EXPECT_TRUE(gone);
    // The summoner's art has no attack clip of the table: its default attack fires.
    auto summoner = std::make_shared<VX_UnitModel>("summoner");
    summoner->init();
    bool struck = false;
    summoner->attack(-1, -1, [&] { struck = true; });
    tick(VX_UnitArt::length("summoner", "Attack") + VX_UnitModel::EVENT_MARGIN_FRAMES + 2);
    EXPECT_TRUE(struck);
}

TEST_F(UnitModelTest, DefeatHoldsThenFadesAndLeavesTheBoard) {
    auto layer = std::make_shared<platform::Sprite>();
    auto figure = std::make_shared<VX_UnitModel>("sorceress");
    figure->init();
    layer->addChild(figure);
    int goneAt = -1;
    int frame = 0;
    figure->playDefeat([&] { goneAt = frame; });
    for (frame = 1; frame <= 200 && goneAt < 0; ++frame) tick();
    // Defeat ends on frame 29; the hold and the fade take 15 + 20 frames more.
    EXPECT_EQ(goneAt, 29 + VX_UnitModel::FADE_HOLD_FRAMES + VX_UnitModel::FADE_FRAMES - 1);
    EXPECT_EQ(figure->parent(), nullptr);
    EXPECT_EQ(figure->alpha, 0);
}

// The weapon and hit or block type name the impact sound, with the fall-backs of the
// rule, heard through the audio device.
TEST_F(UnitModelTest, ImpactSoundRuleAsATable) {
    struct Case {
        const char* custom;
        const char* weapon;
        const char* kind;
        bool hit;
        const char* sound;
    };
    const Case cases[] = {
        {"", "slice", "flesh", true, "Knife_SlIce_MedFlesh"},
        {"mace", "stab", "armor", true, "Blunt_Mtl_Lrg_MedFlesh"},
        {"mace", "stab", "metal", false, "Blade_Lrg_MedSteel"},
        {"", "axe", "water", true, "Spell_x_ba_shred_blood"},
        {"", "", "stone", false, "Knife_Stab_MedStone"},
        {"water", "", "flesh", true, ""},
        {"", "wood", "shield", false, "Knife_Stab_MedMetalThrl"},
        {"", "Slice", "Bone", true, "Knife_SlIce_SmlHardShell"},
    };
    auto device = std::make_shared<platform::RecordingAudioBackend>();
    VX_SoundEffects::resetForTests();
    VX_SoundEffects::setRegistry(&platform::ResourceRegistry::shared());
    VX_SoundEffects::setBackend(device);
    for (const auto& c : cases) {
        const std::string name = VX_UnitModel::impactSoundName(c.custom, c.weapon, c.kind, c.hit);
        EXPECT_EQ(name, c.sound) << c.custom << "/" << c.weapon << "/" << c.kind;
        device->clearCalls();
        if (!name.empty()) VX_SoundEffects::playSound(name);
        const auto effects = device->callsStartingWith("effect ");
        if (name.empty()) {
            EXPECT_TRUE(effects.empty());
        } else {
            ASSERT_EQ(effects.size(), 1u) << name;
            EXPECT_EQ(effects[0].rfind("effect " + name + " ", 0), 0u) << effects[0];
        }
    }
    VX_SoundEffects::resetForTests();
}

// A team-colour part with several children ends as one bitmap of the tinted whole.
TEST_F(UnitModelTest, TeamColourPartIsPaintedWholeIntoOneBitmap) {
    auto part = std::make_shared<platform::Sprite>();
    for (int i = 0; i < 3; ++i) {
        auto piece = std::make_shared<platform::Shape>();
        piece->graphics().beginFill(0xFFFFFF);
        piece->graphics().drawRect(i * 10, 0, 8, 8);
        part->addChild(piece);
    }
    VX_UnitModel::teamColorize(*part, 0xFF0000);
    ASSERT_EQ(part->numChildren(), 1);
    auto* bitmap = dynamic_cast<platform::Bitmap*>(part->getChildAt(0).get());
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(bitmap->bitmapData());
    EXPECT_EQ(bitmap->bitmapData()->width(), 28);
}

// Selected, a figure looks to the player whenever it rests; an enemy's figure also mocks.
TEST_F(UnitModelTest, SelectionLooksToThePlayerAndMocks) {
    auto figure = std::make_shared<VX_UnitModel>("sorceress");
    figure->init();
    figure->setSelected(true, true);
    EXPECT_EQ(figure->currentAnimationName, "Mock");
    tick(41);
    EXPECT_EQ(figure->currentAnimationName, "LookToPlayer");
    figure->setSelected(false, false);
    EXPECT_EQ(figure->currentAnimationName, "Idle");
}
}  // namespace

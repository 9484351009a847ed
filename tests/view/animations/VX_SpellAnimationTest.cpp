#include <gtest/gtest.h>

#include <cmath>

#include "../../vx/support/UnitBattle.hpp"
#include "BuiltArt.hpp"
#include "foundation/RM.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_FireBall.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_MeteorShower.hpp"
#include "view/animations/VX_BoardPictures.hpp"
#include "view/animations/VX_StatusMarker.hpp"
#include "view/animations/spellAnimations/VX_FireBallAnimation.hpp"
#include "view/animations/spellAnimations/VX_LightningAnimation.hpp"
#include "view/animations/spellAnimations/VX_MeteorAnimation.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/services/VX_BoardMarks.hpp"

using namespace vxtest;

namespace {

class SpellAnimationTest : public UnitBattleTest {
protected:
    void SetUp() override {
        UnitBattleTest::SetUp();
        ASSERT_EQ(useBuiltArt(), "");
        VX_BoardPictures::install();
        start({Side{"Alice", 0, {4, 8, 1}, {7, 8, 5}, {12, 8, 9}}, Side{"Bob", 1, {2, 1, 5}, {}, {}}}, true);
    }
    void TearDown() override {
        VX_SpellVisuals::animationFactory = nullptr;
        VX_BoardMarks::hooks = {};
        UnitBattleTest::TearDown();
    }
    platform::DisplayObjectContainer& layer(const char* name) { return *engine().grid->getLayer(name); }
    template <class T>
    int countOn(const char* layerName) {
        int n = 0;
        auto& l = layer(layerName);
        for (int i = 0; i < l.numChildren(); ++i) n += dynamic_cast<T*>(l.getChildAt(i).get()) != nullptr;
        return n;
    }
};

// Five frames a square for the fireball and the ice shards, a third of that for the
// arrow, whatever the zoom: by the vector between the two squares.
TEST_F(SpellAnimationTest, FlightTimesByDistance) {
    struct Case {
        int dx, dy, ball, arrow;
    };
    for (const Case& c : {Case{1, 0, 5, 1}, Case{1, 1, 7, 2}, Case{2, 0, 10, 3}, Case{2, 1, 11, 3}, Case{2, 2, 14, 4},
                          Case{3, 0, 15, 5}, Case{3, 4, 25, 8}, Case{12, 10, 78, 26}}) {
        const VX_GridObject from(0, 0), to(c.dx, c.dy);
        EXPECT_EQ(VX_FireBallAnimation(from, to).animationDuration(), c.ball) << c.dx << "," << c.dy;
        EXPECT_EQ(VX_IceShardsAnimation(from, to).animationDuration(), c.ball) << c.dx << "," << c.dy;
        EXPECT_EQ(VX_FinishingShotAnimation(from, to).animationDuration(), c.arrow) << c.dx << "," << c.dy;
    }
    const VX_GridObject a(2, 2), b(3, 2);
    EXPECT_EQ(VX_MeteorAnimation(a, b).animationDuration(), 45);
    EXPECT_EQ(VX_BlizzardAnimation(a, b).iterationDelay(), 20);
    EXPECT_EQ(VX_LightningAnimation(a, b).animationDuration(), 0);
    EXPECT_EQ(VX_FinishingShotAnimation(a, b).iterationDelay(), 5);
}

TEST_F(SpellAnimationTest, LightningBoltSegmentsAndItsLife) {
    EXPECT_EQ(VX_LightningAnimation::jaggedSegments(64), 8);
    EXPECT_EQ(VX_LightningAnimation::jaggedSegments(64 * std::sqrt(2.0)), 14);
    const int before = VX_SpellVisuals::spellAnimationsCreated;
    auto bolt = std::make_shared<VX_LightningAnimation>(VX_GridObject(1, 5), VX_GridObject(2, 5));
    bolt->startAnimation();
    EXPECT_EQ(bolt->boltImages(), 3);
    EXPECT_EQ(bolt->parent(), &layer("animationsLayer"));
    std::weak_ptr<VX_SpellAnimation> weak = bolt;
    bolt->impact();
    bolt.reset();  // the board holds it now
    tick(18);
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(weak.lock()->burstCount(), 8);
    tick(30);
    EXPECT_TRUE(weak.expired() || weak.lock()->isReleased());
    EXPECT_EQ(VX_SpellVisuals::spellAnimationsCreated - before, 1);
    EXPECT_EQ(VX_SpellVisuals::spellAnimationsCreated, VX_SpellVisuals::spellAnimationsDestroyed);
}

// The trail's flames live 12 frames each, so a long flight keeps a bounded trail; the
// burst of eight releases the animation after its growth, shrink and wait.
TEST_F(SpellAnimationTest, MeteorTrailStaysBoundedAndTheBurstReleasesIt) {
    auto meteor = std::make_shared<VX_MeteorAnimation>(VX_GridObject(1, 5), VX_GridObject(8, 1));
    std::weak_ptr<VX_SpellAnimation> weak = meteor;
    meteor->startAnimation();
    meteor.reset();
    int most = 0;
    for (int f = 0; f < 45; ++f) {
        tick();
        most = std::max(most, weak.lock()->flameCount());
    }
    EXPECT_LE(most, 13);
    EXPECT_GE(most, 10);
    weak.lock()->impact();
    EXPECT_EQ(weak.lock()->flameCount(), 0);
    EXPECT_EQ(weak.lock()->burstCount(), 8);
    tick(15 + 15 - 1);
    ASSERT_FALSE(weak.expired());
    EXPECT_FALSE(weak.lock()->isReleased());
    tick(2);
    EXPECT_TRUE(weak.expired() || weak.lock()->isReleased());
    EXPECT_EQ(countOn<VX_SpellAnimation>("animationsLayer"), 0);
}

// Meteor Shower against three enemies: three drops, each started 21 frames after the one
// before (the iteration delay of 20 as the periodic loop counts it), each landing 45
// frames after its own start; the queue goes on at the last.
TEST_F(SpellAnimationTest, MeteorShowerStaggersItsDrops) {
    unit(4).appendAbility(std::make_shared<VX_UnitAction>(unit(4), std::make_shared<VX_MeteorShower>()));
    const int index = unit(4).numAbilities() - 1;
    main->addToCommandQue(uA(4, index, "pTT=u|pT=1,2,3|dR=20,1,1;1,1,1;18,18,18"));
    std::vector<int> starts;
    int shown = 0;
    for (int frame = 1; frame < 3000 && (engine().queueRunning() || !engine().actionFunctionsEnabled); ++frame) {
        const int before = VX_SpellVisuals::spellAnimationsCreated;
        tick();
        for (int i = before; i < VX_SpellVisuals::spellAnimationsCreated; ++i) starts.push_back(frame);
        shown = std::max(shown, countOn<VX_MeteorAnimation>("animationsLayer"));
    }
    ASSERT_EQ(starts.size(), 3u);
    // The loop is made inside the frame processes' run and counts that frame already, so
    // the second drop comes one frame early; the later ones keep the period.
    EXPECT_EQ(starts[1] - starts[0], 20);
    EXPECT_EQ(starts[2] - starts[1], 21);
    EXPECT_GE(shown, 2);
    tick(60);
    EXPECT_EQ(VX_SpellVisuals::spellAnimationsCreated, VX_SpellVisuals::spellAnimationsDestroyed);
}

TEST_F(SpellAnimationTest, StatusMarkersShowTheirValueAndLeaveAfter45Frames) {
    EXPECT_EQ(VX_StatusMarker(0).shownText(), "+0");
    EXPECT_EQ(VX_StatusMarker(0).shownColour(), VX_StatusMarker::GAIN_COLOUR);
    EXPECT_EQ(VX_StatusMarker(2).shownText(), "+2");
    EXPECT_EQ(VX_StatusMarker(-3).shownText(), "-3");
    EXPECT_NE(VX_StatusMarker(-3).shownColour(), VX_StatusMarker::GAIN_COLOUR);
    EXPECT_EQ(VX_StatusMarker(std::string("MISS")).shownColour(), VX_StatusMarker::WORD_COLOUR);
    auto& indicators = layer("indicatorLayer");
    VX_BoardMarks::statusWord(unit(1), VX_BoardMarks::RESISTS);
    ASSERT_EQ(indicators.numChildren(), 1);
    tick(44);
    EXPECT_EQ(indicators.numChildren(), 1);
    tick(3);
    EXPECT_EQ(indicators.numChildren(), 0);
    // A lost life shows its loss over the unit, the hit its mark on the markers layer.
    unit(1).setLifeRemaining(unit(1).lifeRemaining() - 2);
    ASSERT_EQ(indicators.numChildren(), 1);
    EXPECT_EQ(dynamic_cast<VX_StatusMarker&>(*indicators.getChildAt(0)).shownText(), "-2");
    VX_BoardMarks::hitMark(unit(1));
    EXPECT_EQ(layer("markersLayer").getChildByName("hitMarker") != nullptr, true);
    tick(40);
    EXPECT_EQ(layer("markersLayer").getChildByName("hitMarker"), nullptr);
}

// The floating words are shown whole, however wide the art's box: the bitmap keeps each
// word as it was drawn, uncut and centred on the square's middle.
TEST_F(SpellAnimationTest, FloatingWordsAreShownWholeOverTheSquaresMiddle) {
    for (const char* word : {"MISS", "Resists", "Immune"}) {
        VX_StatusMarker marker{std::string(word)};
        const auto& data = marker.bitmap()->bitmapData();
        ASSERT_TRUE(data);
        ASSERT_EQ(data->bakedTexts.size(), 1u) << word;
        const auto& baked = data->bakedTexts[0];
        EXPECT_EQ(baked.text, word);
        EXPECT_FALSE(baked.cut) << word << " is cut";
        const double middle = marker.bitmap()->x + baked.ink.x + baked.ink.width / 2;
        EXPECT_NEAR(middle, VX_Space::spaceSize / 2.0, 3) << word;
    }
}

// The highlighter loops frames 2 to 30 and is taken off when the action goes on.
TEST_F(SpellAnimationTest, HighlightersLoopAndLeave) {
    const VX_GridObject* target = &unit(1);
    VX_BoardMarks::highlight({target});
    auto clip = std::dynamic_pointer_cast<platform::MovieClip>(layer("markersLayer").getChildByName("VX_TargetHighlighter"));
    ASSERT_TRUE(clip);
    for (int f = 0; f < 80; ++f) {
        tick();
        EXPECT_GE(clip->currentFrame(), 2);
        EXPECT_LE(clip->currentFrame(), 30);
    }
    VX_BoardMarks::stopHighlights();
    EXPECT_EQ(VX_BoardPictures::liveMarks(), 0);
    EXPECT_EQ(layer("markersLayer").getChildByName("VX_TargetHighlighter"), nullptr);
}

// An impact with nothing to burst would leave the animation on the board for good: it
// releases itself at once, so the counters agree at the end of the battle.
TEST_F(SpellAnimationTest, AnImpactWithNothingToBurstReleasesTheAnimation) {
    struct EmptyBurst : VX_SpellAnimation {
        using VX_SpellAnimation::VX_SpellAnimation;
        void impact() override {
            platform::Sprite nothing;
            explodeClip(nothing);
        }
    };
    auto animation = std::make_shared<EmptyBurst>(VX_GridObject(1, 5), VX_GridObject(2, 5));
    engine().grid->centerToSpace(*animation, VX_GridObject(2, 5), "animationsLayer");
    std::weak_ptr<VX_SpellAnimation> weak = animation;
    animation->impact();
    animation.reset();
    EXPECT_TRUE(weak.expired() || weak.lock()->isReleased());
    tick(1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(VX_SpellVisuals::spellAnimationsCreated, VX_SpellVisuals::spellAnimationsDestroyed);
}

// Targeting shows a potential mark on every unit it may choose and a confirmed mark on
// each choice; a reset of targeting takes every mark off the board.
TEST_F(SpellAnimationTest, TargetMarksFollowTheChoicesAndGoWithTheReset) {
    unit(4).appendAbility(std::make_shared<VX_UnitAction>(unit(4), std::make_shared<VX_FireBall>()));
    auto* fireball = unit(4).getActionAt(unit(4).numAbilities() - 1);
    fireball->selectTargets(true, false, false);
    auto& marksLayer = layer("animationsLayer");
    auto named = [&](const char* name) {
        int n = 0;
        for (int i = 0; i < marksLayer.numChildren(); ++i) n += marksLayer.getChildAt(i)->name == name;
        return n;
    };
    const int offered = static_cast<int>(fireball->potentialTargets.size());
    ASSERT_GT(offered, 0);
    EXPECT_EQ(named("potentialUnitTargetingAnimation"), offered);
    fireball->markTarget(fireball->potentialTargets.front());
    EXPECT_EQ(named("confirmedUnitTargetingAnimation"), 1);
    engine().resetTargetingSelection();
    EXPECT_EQ(VX_BoardPictures::liveMarks(), 0);
    EXPECT_EQ(named("potentialUnitTargetingAnimation"), 0);
    EXPECT_EQ(named("confirmedUnitTargetingAnimation"), 0);
    // Silent targeting, as the computer player runs it, shows nothing.
    fireball->selectTargets(false, false, true);
    EXPECT_EQ(VX_BoardPictures::liveMarks(), 0);
}

}  // namespace

/*
 * Runs a real mission pane, and single mission buttons, on an 800 x 480 stage without a window.
 * Time passes only when a test ticks the shared FrameClock, so slides and press animations can be
 * checked at an exact frame. A test shows the pane, calls an arrow's click handler or dispatches a
 * pointer event, ticks, then reads positions, parents and the recorded mission starts. The
 * animation, clip and clock state is global, so it is reset on both sides of each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"
#include "shell/tutorial/VX_MissionButton.hpp"
#include "shell/tutorial/VX_MissionPane.hpp"

namespace {

// `pane` stays null until a test calls show(); the tests that build a lone button never do, and
// destruct that button themselves.
class VX_MissionPaneTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    // The order matters: the pane is destructed and the deferred releases flushed while the clock
    // and animations it used are still in place, and only then is the global state reset.
    void TearDown() override {
        if (pane) RM::destruct(pane);
        RM::flushDeferredReleases();
        reset();
    }
    static void reset() {
        Animate::resetForTests();
        platform::MovieClip::resetForTests();
        platform::FrameClock::instance().resetForTests();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) platform::FrameClock::instance().tick();
    }
    // The start callback captures the fixture and is set before the pane joins the stage; the one
    // tick gives the pane a frame before anything is asserted.
    void show() {
        pane = std::make_shared<VX_MissionPane>();
        pane->onStart = [this](const std::string& n) { started.push_back(n); };
        stage->addChild(pane);
        ticks(1);
    }
    // An arrow counts as shown when it is a direct child of the pane, so a hidden arrow is one
    // taken off the pane.
    bool shown(const std::shared_ptr<VX_TouchButton>& b) const { return b->parent() == pane.get(); }
    // The pointer goes down on the mission button of that page.
    void press(int mission) {
        // Missions count from 1 here, while the pane's pages count from 0. Only the down event is
        // sent, so the start must not depend on a release.
        auto b = pane->missionButton(mission);
        platform::Event e(platform::EventType::MouseDown);
        b->dispatchEvent(e);
    }
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(800, 480);
    std::shared_ptr<VX_MissionPane> pane;
    std::vector<std::string> started;
};

}  // namespace

TEST_F(VX_MissionPaneTest, SixMissionsInPageOrderWithTheirNamesPicturesAndTexts) {
    show();
    const char* titles[] = {"Tutorial 1: Gameplay Basics", "Tutorial 2: Combat", "Tutorial 3: Spells and Abilities",
                            "Tutorial 4: School of Magic", "Tutorial 5: Duel", "Tutorial 6: Fate of Quennith"};
    for (int n = 1; n <= 6; ++n) {
        auto b = pane->missionButton(n);
        ASSERT_TRUE(b) << n;
        EXPECT_EQ(b->name, "tutorial_0" + std::to_string(n));
        EXPECT_EQ(b->missionImageClass(), "tutorial" + std::to_string(n) + "_BD");
        EXPECT_EQ(b->missionTitleText(), titles[n - 1]);
        // Mission n stands on its own page, 207 from that page's left edge and 40 from the top.
        EXPECT_EQ(b->x, 207 + (n - 1) * 800.0) << n;
        EXPECT_EQ(b->y, 40) << n;
    }
    EXPECT_EQ(pane->missionButton(3)->missionDescriptionText(),
              "Brooding within the confines of her lava cavern lair, Rarerid the Summoner awaits your arrival for "
              "magic training.");
    // The arrows: 74 pixels square, centred in height, each in the middle of its side margin.
    EXPECT_EQ(pane->nextButton->drawWidth(), 74u);
    // (480 - 74) / 2 = 203. Across, (207 - 74) / 2 = 66.5 is rounded to 67, and the right margin
    // begins at 207 + 386 = 593, which puts the next arrow at 660.
    EXPECT_EQ(pane->nextButton->y, 203);
    EXPECT_EQ(pane->previousButton->x, 67);
    EXPECT_EQ(pane->nextButton->x, 67 + 386 + 207);
}

TEST_F(VX_MissionPaneTest, TheArrowsPageThroughSixMissionsWithSlides) {
    show();
    EXPECT_FALSE(shown(pane->previousButton));
    EXPECT_TRUE(shown(pane->nextButton));
    for (unsigned page = 1; page < 6; ++page) {
        pane->nextButton->onClick()();
        // The arrows change at the start of the slide; the holder arrives after 30 frames.
        EXPECT_EQ(pane->currentPage, page);
        EXPECT_TRUE(shown(pane->previousButton));
        EXPECT_EQ(shown(pane->nextButton), page < 5);
        EXPECT_TRUE(pane->sliding());
        ticks(VX_MissionPane::kSlideFrames);
        EXPECT_FALSE(pane->sliding());
        EXPECT_EQ(pane->holder()->x, -800.0 * page);
    }
    pane->previousButton->onClick()();
    ticks(10);
    // A second click during a slide starts a new slide from where the holder stands.
    const double midway = pane->holder()->x;
    // The first click heads from page 5 at -4000 to page 4 at -3200, so after 10 frames the holder
    // is strictly between them. The second click retargets page 3 at -2400 and gets a full slide's
    // frames of its own.
    EXPECT_GT(midway, -4000);
    EXPECT_LT(midway, -3200);
    pane->previousButton->onClick()();
    ticks(VX_MissionPane::kSlideFrames);
    EXPECT_EQ(pane->currentPage, 3u);
    EXPECT_EQ(pane->holder()->x, -2400);
}

TEST_F(VX_MissionPaneTest, APressJivesTheMissionThenStartsItAndTakesNoInputMeanwhile) {
    show();
    // Page 3 is mission 4.
    pane->showPage(3);
    ticks(VX_MissionPane::kSlideFrames);
    const double restX = pane->missionButton(4)->x;
    press(4);
    EXPECT_FALSE(pane->mouseChildren);
    double leftmost = restX;
    // Two spare frames follow the way out and back. The leftmost position is tracked on every
    // frame, so the check needs no exact turning frame; the loop ends at the first start, when the
    // button must be back at rest.
    for (int i = 0; i < VX_MissionPane::kJiveOut + VX_MissionPane::kJiveBack + 2; ++i) {
        if (i == 2) press(4);  // ignored during the jive
        ticks(1);
        leftmost = std::min(leftmost, pane->missionButton(4)->x);
        if (!started.empty()) break;
    }
    EXPECT_NEAR(leftmost, restX - 80, 0.5);
    EXPECT_EQ(pane->missionButton(4)->x, restX);
    EXPECT_EQ(started, std::vector<std::string>{"04"});
    EXPECT_TRUE(pane->mouseChildren);
}

TEST_F(VX_MissionPaneTest, AButtonOfTheAlternativeSizePlacesItsTitleAndDescriptionLower) {
    auto b = std::make_shared<VX_MissionButton>("tutorial1_BD", "Title", "Text");
    b->setUseAltSize(true);
    b->setSize(230, 296);
    stage->addChild(b);
    ticks(1);
    b->forceDraw();
    EXPECT_EQ(b->titleTop(), 185);
    EXPECT_EQ(b->descriptionTop(), 230);
    b->setUseAltSize(false);
    b->setSize(386, 400);
    // The new size is drawn at once, so the text positions read next belong to it and not to the
    // previous layout.
    b->forceDraw();
    EXPECT_EQ(b->titleTop(), 280);
    EXPECT_EQ(b->descriptionTop(), 326);
    // Its one visible child is the composed snapshot.
    EXPECT_EQ(b->numChildren(), 1);
    RM::destruct(b);
}

// A title too long for the band stays on its one line inside it, drawn smaller; a short one
// keeps its size.
TEST_F(VX_MissionPaneTest, ALongTitleStaysOnOneLineInsideTheBand) {
    for (const bool alt : {true, false}) {
        SCOPED_TRACE(alt ? "alternative size" : "normal size");
        auto b = std::make_shared<VX_MissionButton>("tutorialMode_BD", "Tutorial Missions", "Learn to play.");
        b->setUseAltSize(alt);
        b->setSize(alt ? VX_MissionButton::kAltWidth : VX_MissionButton::kWidth,
                   alt ? VX_MissionButton::kAltHeight : VX_MissionButton::kHeight);
        stage->addChild(b);
        ticks(1);
        b->forceDraw();
        // This refers to data held by the button's snapshot, so every check on it comes before the
        // button is destructed.
        const auto& data = *b->snapshot()->bitmapData();
        const auto title = std::find_if(data.bakedTexts.begin(), data.bakedTexts.end(),
                                        [](const platform::BakedText& t) { return t.text == "Tutorial Missions"; });
        ASSERT_NE(title, data.bakedTexts.end());
        const auto p = VX_MissionButton::placement(alt);
        EXPECT_FALSE(title->cut);
        EXPECT_GE(title->ink.y, p.blackPaneTop);
        EXPECT_LE(title->ink.bottom(), p.blackPaneTop + p.blackPaneHeight);
        EXPECT_GE(title->ink.x, 0);
        EXPECT_LE(title->ink.right(), b->drawWidth());
        RM::destruct(b);
    }
}

/*
 * Sends touches, wheel turns and right-button drags to a stage and checks the scale and position a
 * zoom controller gives a 600 x 480 clip. Two rules explain most of the numbers. The content under
 * the gesture's centre stays put, so from the home position x = c - s * c for centre c and scale
 * s. The scale stays between 1 and 2.5, and x between 600 * (1 - s) and 0, so at scale 1 the clip
 * can only be at home.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/Zeph_PinchZoom.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/display/Shape.hpp"

using namespace platform;

namespace {

// A board-sized clip in a container at the stage origin, on a touch screen of 10 points.
class Zeph_PinchZoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The animations and the clock are shared by the tests, so they are reset before the stage
        // is built and again in TearDown.
        Animate::resetForTests();
        FrameClock::instance().resetForTests();
        stage = std::make_shared<Stage>(800, 480);
        stage->setMaxTouchPoints(10);
        container = std::make_shared<Sprite>();
        stage->addChild(container);
        clip = std::make_shared<Sprite>();
        clip->graphics().beginFill(0x336633);
        clip->graphics().drawRect(0, 0, 600, 480);
        container->addChild(clip);
        zoom = std::make_unique<Zeph_PinchZoom>(container, clip, stage, 600, 480);
        zoom->maxScale = 2.5;
    }
    void TearDown() override {
        // The controller goes first, while the stage and sprites it was given still exist.
        zoom.reset();
        Animate::resetForTests();
        FrameClock::instance().resetForTests();
    }
    // Spreads two fingers evenly about mid, so the scale should change by to / from: 100 to 200 in
    // four steps passes 125, 150 and 175 and doubles it.
    void pinch(Point mid, double from, double to, int steps = 4) {
        stage->touchBegin(1, mid.x - from / 2, mid.y);
        stage->touchBegin(2, mid.x + from / 2, mid.y);
        for (int i = 1; i <= steps; ++i) {
            const double d = from + (to - from) * i / steps;
            stage->touchMove(1, mid.x - d / 2, mid.y);
            stage->touchMove(2, mid.x + d / 2, mid.y);
        }
        // The lift position is far from the fingers on purpose-free coordinates; the expected
        // values hold because lifting does not move the clip.
        stage->touchEnd(1, 0, 0);
        stage->touchEnd(2, 0, 0);
    }
    void drag(int id, Point a, Point b) {
        stage->touchBegin(id, a.x, a.y);
        stage->touchMove(id, (a.x + b.x) / 2, (a.y + b.y) / 2);
        stage->touchMove(id, b.x, b.y);
        stage->touchEnd(id, b.x, b.y);
    }
    std::shared_ptr<Stage> stage;
    std::shared_ptr<Sprite> container, clip;
    std::unique_ptr<Zeph_PinchZoom> zoom;
};

}  // namespace

TEST_F(Zeph_PinchZoomTest, SpreadingZoomsUpToTheLimitAndPinchingStopsAtOne) {
    pinch({300, 240}, 100, 200);
    EXPECT_DOUBLE_EQ(clip->scaleX, 2);
    EXPECT_DOUBLE_EQ(clip->scaleY, 2);
    // The content under the fingers' midpoint stays under it.
    EXPECT_NEAR(clip->x, 300 - 2 * 300, 1e-9);
    EXPECT_NEAR(clip->y, 240 - 2 * 240, 1e-9);
    // Four times the spread at scale 2 would be 8, so the limit of 2.5 applies.
    pinch({300, 240}, 100, 400);
    EXPECT_DOUBLE_EQ(clip->scaleX, 2.5);
    // A factor of 0.025 would shrink the clip to 0.0625; it stops at 1, and the bounds then bring
    // it home.
    pinch({300, 240}, 400, 10);
    EXPECT_DOUBLE_EQ(clip->scaleX, 1);
    EXPECT_DOUBLE_EQ(clip->x, 0);
    EXPECT_DOUBLE_EQ(clip->y, 0);
    EXPECT_EQ(zoom->trackedPoints(), 0u);
}

TEST_F(Zeph_PinchZoomTest, PanFollowsTheFingerOnlyWithinTheBoundArea) {
    drag(1, {300, 200}, {250, 150});
    EXPECT_DOUBLE_EQ(clip->x, 0) << "at scale 1 only the home position is allowed";
    pinch({300, 240}, 100, 200);
    const double x0 = clip->x, y0 = clip->y;
    // At scale 2 the clip stands at (-300, -240) and may move within -600..0 and -480..0, so this
    // short drag counts in full.
    drag(1, {300, 200}, {320, 210});
    EXPECT_DOUBLE_EQ(clip->x, x0 + 20);
    EXPECT_DOUBLE_EQ(clip->y, y0 + 10);
    drag(1, {100, 100}, {700, 460});
    EXPECT_DOUBLE_EQ(clip->x, 0);
    EXPECT_DOUBLE_EQ(clip->y, 0);
    // One drag moves 580 left and 460 up, just short of the limits of 600 and 480, so the second
    // is needed to reach them.
    drag(1, {590, 470}, {10, 10});  // far the other way, twice: the far edge stops it
    drag(1, {590, 470}, {10, 10});
    EXPECT_DOUBLE_EQ(clip->x, 600 * (1 - 2.0));
    EXPECT_DOUBLE_EQ(clip->y, 480 * (1 - 2.0));
}

TEST_F(Zeph_PinchZoomTest, FingersThatStartAtOnePointMakeNoZoomStep) {
    // The starting distance is 0, which gives no ratio to zoom by. The fingers then spread to 50
    // and 100, yet the scale must stay 1.
    stage->touchBegin(1, 300, 200);
    stage->touchBegin(2, 300, 200);
    stage->touchMove(1, 250, 200);
    stage->touchMove(2, 350, 200);
    EXPECT_DOUBLE_EQ(clip->scaleX, 1);
    EXPECT_TRUE(std::isfinite(clip->x) && std::isfinite(clip->y));
    stage->touchEnd(1, 0, 0);
    stage->touchEnd(2, 0, 0);
}

TEST_F(Zeph_PinchZoomTest, AThirdFingerIsNotTrackedAndLiftingOneTurnsTheGestureIntoAPan) {
    stage->touchBegin(1, 250, 240);
    stage->touchBegin(2, 350, 240);
    stage->touchBegin(3, 300, 100);
    EXPECT_EQ(zoom->trackedPoints(), 2u);
    stage->touchMove(1, 200, 240);
    stage->touchMove(2, 400, 240);
    EXPECT_DOUBLE_EQ(clip->scaleX, 2);
    stage->touchEnd(2, 400, 240);
    // Read after the lift, so that just the last move is measured: finger 1 goes from 200 to 210.
    // A pan still measured from the old midpoint at 300 would make the clip jump.
    const double x0 = clip->x;
    stage->touchMove(1, 210, 240);
    EXPECT_DOUBLE_EQ(clip->x, x0 + 10) << "no jump when one of two fingers lifts";
    stage->touchEnd(1, 210, 240);
    stage->touchEnd(3, 0, 0);
    EXPECT_EQ(zoom->trackedPoints(), 0u);
}

TEST_F(Zeph_PinchZoomTest, SwitchesAndDeviceLimitsStopTheGestures) {
    zoom->zoomEnabled = false;
    pinch({300, 240}, 100, 200);
    EXPECT_DOUBLE_EQ(clip->scaleX, 1);
    zoom->zoomEnabled = true;
    // The limit changes after the controller was built and still takes effect on the next gesture.
    stage->setMaxTouchPoints(1);
    pinch({300, 240}, 100, 200);
    EXPECT_DOUBLE_EQ(clip->scaleX, 1) << "a single-touch device only pans";
    stage->setMaxTouchPoints(0);
    stage->touchBegin(1, 300, 240);
    EXPECT_EQ(zoom->trackedPoints(), 0u);
    stage->touchEnd(1, 300, 240);
}

// Each controller has its own pool: a second controller leaves the first one's points alone.
TEST_F(Zeph_PinchZoomTest, EachControllerKeepsItsOwnTouchPoints) {
    auto other = std::make_shared<Sprite>();
    other->graphics().beginFill(0);
    other->graphics().drawRect(0, 0, 100, 100);
    auto box = std::make_shared<Sprite>();
    // Puts the second clip to the right of the first, which ends at 600, so the touch at 300 lands
    // on the first alone.
    box->x = 650;
    stage->addChild(box);
    box->addChild(other);
    stage->touchBegin(1, 300, 240);
    EXPECT_EQ(zoom->pool().freeCount(), 1u);
    // Made while the first controller has a finger down: a shared pool would show up as a changed
    // free count.
    Zeph_PinchZoom second(box, other, stage, 100, 100);
    EXPECT_EQ(zoom->pool().freeCount(), 1u);
    EXPECT_EQ(second.pool().freeCount(), 2u);
    stage->touchEnd(1, 300, 240);
    EXPECT_EQ(zoom->pool().freeCount(), 2u);
    EXPECT_EQ(zoom->pool().madeCount(), 2u) << "points are reused, not made per touch";
}

TEST_F(Zeph_PinchZoomTest, WheelZoomsAboutThePointerAndRightDragPans) {
    stage->wheel(200, 100, 3);
    const double s = std::pow(Zeph_PinchZoom::kWheelStep, 3);
    EXPECT_DOUBLE_EQ(clip->scaleX, s);
    EXPECT_NEAR(clip->x, 200 - s * 200, 1e-9);
    EXPECT_NEAR(clip->y, 100 - s * 100, 1e-9);
    stage->wheel(200, 100, 40);
    EXPECT_DOUBLE_EQ(clip->scaleX, 2.5);
    const double x0 = clip->x;
    // The clip is at x = -300 here, well inside -900..0, so the 20 pixels of the drag are not cut
    // short. The later move to 200 comes after the button is up.
    stage->secondaryPointerDown(300, 300, Stage::kRightButton);
    stage->pointerMove(280, 300);
    stage->secondaryPointerUp(280, 300, Stage::kRightButton);
    stage->pointerMove(200, 300);
    EXPECT_DOUBLE_EQ(clip->x, x0 - 20) << "the pan ends with the button";
    stage->wheel(200, 100, -50);
    EXPECT_DOUBLE_EQ(clip->scaleX, 1);
    EXPECT_DOUBLE_EQ(clip->x, 0);
}

TEST_F(Zeph_PinchZoomTest, ZoomToTargetCentresThePointAndFinishesARunningZoom) {
    int calls = 0;
    zoom->zoomToTarget({300, 240}, clip.get(), 2, 15, [&] { ++calls; });
    EXPECT_DOUBLE_EQ(clip->scaleX, 1);
    FrameClock::instance().tickFrames(5);
    // Interrupts the first zoom after 5 of its 15 frames. The callbacks add 1 and 10, so the total
    // of 1 shows which of them ran.
    zoom->zoomToTarget({0, 0}, clip.get(), 1, 0, [&] { calls += 10; });
    EXPECT_EQ(calls, 1) << "the running zoom's callback runs at once; a zoom of 0 frames never calls";
    EXPECT_DOUBLE_EQ(clip->scaleX, 1);
    EXPECT_DOUBLE_EQ(clip->x, 0);
    // The scale of 9 is cut to 2.5 before the position is worked out: 300 - 2.5 * 300 = -450.
    zoom->zoomToTarget({300, 240}, clip.get(), 9, 0);
    EXPECT_DOUBLE_EQ(clip->scaleX, 2.5);
    EXPECT_DOUBLE_EQ(clip->x, 300 - 2.5 * 300);
}

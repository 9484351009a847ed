/*
 * Drives a stage with simulated pointer, touch and key input and checks which objects hear of it,
 * in which order and how often. Input enters at the stage, which finds a target by hit testing or
 * focus, and the event then travels down to that target and back up. Most tests share one small
 * scene and record calls in a local string or counter that the listeners capture by reference.
 * Presses, moves and releases build on each other, so their sequence within a test is part of what
 * is tested.
 */
#include <gtest/gtest.h>

#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"

using namespace platform;

namespace {
// The rectangle is drawn at the local origin and then placed by x and y, so button(10, 10, 50, 50)
// covers 10 to 60 on both axes of its parent.
std::shared_ptr<Sprite> button(double x, double y, double w, double h) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(0x00FF00);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    s->x = x, s->y = y;
    return s;
}

// The outer sprite draws nothing itself, so a hit inside it comes from the inner one. The point
// (20, 20) used throughout lies on inner, and (150, 150) on neither.
struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(200, 200);
    std::shared_ptr<Sprite> outer = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> inner = button(10, 10, 50, 50);
    Scene() {
        stage->addChild(outer);
        outer->addChild(inner);
    }
};
}  // namespace

TEST(Events, CaptureTargetBubbleOrder) {
    Scene s;
    std::string log;
    // The final true registers for the capture phase, on the way down. The same objects listen
    // again below without it, and are then called on the way back up.
    s.stage->addEventListener(EventType::MouseDown, [&](Event&) { log += "stage-capture "; }, true);
    s.outer->addEventListener(EventType::MouseDown, [&](Event&) { log += "outer-capture "; }, true);
    s.inner->addEventListener(EventType::MouseDown, [&](Event& e) {
        log += "inner ";
        EXPECT_EQ(e.phase, Event::Phase::AtTarget);
    });
    s.outer->addEventListener(EventType::MouseDown, [&](Event&) { log += "outer-bubble "; });
    s.stage->addEventListener(EventType::MouseDown, [&](Event&) { log += "stage-bubble"; });
    s.stage->pointerDown(20, 20);
    EXPECT_EQ(log, "stage-capture outer-capture inner outer-bubble stage-bubble");
}

TEST(Events, StopPropagationFinishesCurrentObjectStopImmediateDoesNot) {
    Scene s;
    std::string log;
    // Stopping propagation still lets the other listeners of the same object run, so "b" is logged
    // but outer is not reached.
    s.inner->addEventListener(EventType::Click, [&](Event& e) { log += "a", e.stopPropagation(); });
    s.inner->addEventListener(EventType::Click, [&](Event&) { log += "b"; });
    s.outer->addEventListener(EventType::Click, [&](Event&) { log += "outer"; });
    s.stage->pointerDown(20, 20);
    s.stage->pointerUp(20, 20);
    EXPECT_EQ(log, "ab");

    // A fresh scene keeps the first scene's listeners out of the result; only the log is shared,
    // so it is cleared.
    Scene t;
    log.clear();
    t.inner->addEventListener(EventType::Click, [&](Event& e) { log += "a", e.stopImmediatePropagation(); });
    t.inner->addEventListener(EventType::Click, [&](Event&) { log += "b"; });
    t.stage->pointerDown(20, 20);
    t.stage->pointerUp(20, 20);
    EXPECT_EQ(log, "a");
}

TEST(Events, ListenerRemovedThroughHandleAndDuringDispatch) {
    Scene s;
    int a = 0, b = 0;
    // Declared before the first listener, which captures it by reference: the real id is assigned
    // only after that listener exists, but before it runs.
    EventListenerId idB = 0;
    s.inner->addEventListener(EventType::MouseDown, [&](Event&) {
        ++a;
        s.inner->removeEventListener(idB);  // removed during dispatch: does not run now
    });
    idB = s.inner->addEventListener(EventType::MouseDown, [&](Event&) { ++b; });
    s.stage->pointerDown(20, 20);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(s.inner->hasListener(idB));
}

TEST(Events, ClickNeedsPressAndReleaseOnSameObjectReleaseOutsideOtherwise) {
    Scene s;
    // Covers 100 to 150 on both axes, clear of inner, so each point below hits just one of the
    // two.
    auto other = button(100, 100, 50, 50);
    s.stage->addChild(other);
    int clicks = 0, outside = 0, stageUps = 0;
    s.inner->addEventListener(EventType::Click, [&](Event&) { ++clicks; });
    s.inner->addEventListener(EventType::ReleaseOutside, [&](Event&) { ++outside; });
    s.stage->addEventListener(EventType::MouseUp, [&](Event&) { ++stageUps; });
    s.stage->pointerDown(20, 20);
    // Pressed on inner but released on other: no click, and inner, where the press began, is told
    // of the release outside.
    s.stage->pointerUp(120, 120);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(outside, 1);
    // The reverse case: a release on inner is no click for it when the press began on other.
    s.stage->pointerDown(120, 120);
    s.stage->pointerUp(20, 20);
    EXPECT_EQ(clicks, 0);
    s.stage->pointerDown(20, 20);
    // The two points differ, but both lie on inner; a click needs the same object, not the same
    // spot.
    s.stage->pointerUp(30, 30);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(stageUps, 3);  // the stage sees every release (release watches)
}

TEST(Events, MouseEnabledAndMouseChildrenDecideTheTarget) {
    Scene s;
    EXPECT_EQ(s.stage->hitTarget(20, 20), s.inner.get());
    // The children can no longer be targets, but inner's drawing still gives outer an area to be
    // hit on.
    s.outer->mouseChildren = false;
    EXPECT_EQ(s.stage->hitTarget(20, 20), s.outer.get());
    s.outer->mouseEnabled = false;  // neither it nor its children: the hit falls through
    EXPECT_EQ(s.stage->hitTarget(20, 20), nullptr);
    s.outer->mouseChildren = true;
    // outer is still disabled from the step above, so with inner disabled too there is no
    // candidate left. Enabling inner again would restore the hit, which is why the next step hides
    // it.
    s.inner->mouseEnabled = false;
    EXPECT_EQ(s.stage->hitTarget(20, 20), nullptr);
    s.inner->mouseEnabled = true;
    s.inner->visible = false;
    EXPECT_EQ(s.stage->hitTarget(20, 20), nullptr);
}

TEST(Events, ShapesAreHitButTheirContainerIsTheTarget) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto holder = std::make_shared<Sprite>();
    auto shape = std::make_shared<Shape>();
    // A Shape provides the area but is not itself a target, so the hit goes to the sprite holding
    // it. Fill colour 0 still counts as a fill.
    shape->graphics().beginFill(0);
    shape->graphics().drawCircle(50, 50, 10);
    holder->addChild(shape);
    stage->addChild(holder);
    EXPECT_EQ(stage->hitTarget(50, 50), holder.get());
    // The point is 9 off the centre on each axis, a distance of about 12.7 against a radius of 10.
    EXPECT_EQ(stage->hitTarget(41, 41), nullptr);  // inside the bounds, outside the circle
}

TEST(Events, MaskClipsHitsAndIsNotHitItself) {
    auto stage = std::make_shared<Stage>(200, 200);
    auto content = button(0, 0, 200, 200);
    auto mask = std::make_shared<Shape>();
    mask->graphics().beginFill(0);
    mask->graphics().drawRect(0, 0, 50, 50);
    stage->addChild(content);
    // Added after the content and so above it, the mask would be first in line for a hit if it
    // were tested like an ordinary child.
    stage->addChild(mask);
    content->setMask(mask);
    EXPECT_EQ(stage->hitTarget(20, 20), content.get());
    // Inside the content's 200 x 200 but outside the 50 x 50 mask, so nothing is hit.
    EXPECT_EQ(stage->hitTarget(100, 100), nullptr);
}

TEST(Events, RollOverOutAndMouseOverOutWithHandCursor) {
    Scene s;
    std::string log;
    // The hand cursor is derived from the object under the pointer, so it must go away again once
    // the pointer leaves inner.
    s.inner->buttonMode = true;
    s.inner->addEventListener(EventType::RollOver, [&](Event&) { log += "rollOver "; });
    s.inner->addEventListener(EventType::RollOut, [&](Event&) { log += "rollOut "; });
    // MouseOut bubbles, so outer hears of it when the pointer leaves inner. It arrives before
    // inner's own RollOut, as the expected log shows.
    s.outer->addEventListener(EventType::MouseOut, [&](Event&) { log += "outerSeesOut "; });
    s.stage->pointerMove(20, 20);
    EXPECT_TRUE(s.stage->handCursor());
    s.stage->pointerMove(150, 150);
    EXPECT_FALSE(s.stage->handCursor());
    EXPECT_EQ(log, "rollOver outerSeesOut rollOut ");
}

TEST(Events, TouchPointsCarryIdsAndThePrimaryDrivesPointerEvents) {
    Scene s;
    std::vector<int> begins;
    int downs = 0, clicks = 0;
    // The cast is unchecked and relies on touch types being dispatched with a TouchEvent.
    s.inner->addEventListener(EventType::TouchBegin, [&](Event& e) { begins.push_back(static_cast<TouchEvent&>(e).touchPointID); });
    s.inner->addEventListener(EventType::MouseDown, [&](Event&) { ++downs; });
    s.inner->addEventListener(EventType::Click, [&](Event&) { ++clicks; });
    s.stage->touchBegin(7, 20, 20);
    s.stage->touchBegin(8, 30, 30);  // a second finger: touch only
    s.stage->touchEnd(8, 30, 30);
    // Touch 7 began first and is the primary one, so its begin and end also make the single press
    // and click; touch 8 adds neither.
    s.stage->touchEnd(7, 20, 20);
    EXPECT_EQ(begins, (std::vector<int>{7, 8}));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
}

TEST(Events, KeysGoToFocusThenBubbleToStage) {
    Scene s;
    int seen = 0, stageSeen = 0;
    s.inner->addEventListener(EventType::KeyDown, [&](Event& e) {
        EXPECT_EQ(static_cast<KeyboardEvent&>(e).keyCode, 65);
        ++seen;
    });
    s.stage->addEventListener(EventType::KeyDown, [&](Event&) { ++stageSeen; });
    // Without a focus the key goes to the stage alone. Once inner has the focus, the second key
    // reaches it first and then bubbles, so the stage counts 2.
    s.stage->keyDown(65);
    EXPECT_EQ(seen, 0);
    s.stage->setFocus(s.inner.get());
    s.stage->keyDown(65);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(stageSeen, 2);
}

TEST(Events, ScopedListenerRemovesOnReset) {
    auto s = std::make_shared<Sprite>();
    int n = 0;
    {
        // The guard removes the listener when the block ends, so the second dispatch finds nobody
        // and n stays 1. It also takes the sprite, which it needs for the removal.
        ScopedListener l(s, s->addEventListener("x", [&](Event&) { ++n; }));
        Event e("x");
        s->dispatchEvent(e);
    }
    Event e("x");
    s->dispatchEvent(e);
    EXPECT_EQ(n, 1);
}

TEST(Events, DraggingFollowsPointerOrTouchConfinedToBounds) {
    auto stage = std::make_shared<Stage>(400, 400);
    auto holder = std::make_shared<Sprite>();
    holder->x = 100;
    stage->addChild(holder);
    auto knob = button(10, 10, 20, 20);
    holder->addChild(knob);
    // The knob covers 110 to 130 in stage x (100 + 10 onwards). This move must come before
    // startDrag, which takes the grab offset from the last pointer position.
    stage->pointerMove(115, 15);  // 5 px into the knob
    // With false the grab offset is kept. The rectangle limits the knob's own position in its
    // holder's space, not on the stage.
    knob->startDrag(false, Rectangle{0, 0, 50, 0});
    // 135 - 100 for the holder - 5 for the grab offset = 30.
    stage->pointerMove(135, 90);
    EXPECT_DOUBLE_EQ(knob->x, 30);
    EXPECT_DOUBLE_EQ(knob->y, 0);  // confined to the line y = 0
    // Unconfined this would be 400 - 100 - 5 = 295; the right edge of the rectangle holds it at
    // 50.
    stage->pointerMove(400, 90);
    EXPECT_DOUBLE_EQ(knob->x, 50);
    knob->stopDrag();
    stage->pointerMove(120, 20);
    EXPECT_DOUBLE_EQ(knob->x, 50);

    auto dot = std::make_shared<Sprite>();
    stage->addChild(dot);
    stage->touchBegin(3, 50, 60);
    // With true the object jumps to the touch point at once, so x is 50 before any move.
    dot->startTouchDrag(3, true);
    EXPECT_DOUBLE_EQ(dot->x, 50);
    stage->touchMove(3, 70, 80);
    EXPECT_DOUBLE_EQ(dot->y, 80);
    stage->touchMove(4, 0, 0);  // another finger does not move it
    EXPECT_DOUBLE_EQ(dot->x, 70);
    dot->stopTouchDrag(3);
    stage->touchMove(3, 10, 10);
    EXPECT_DOUBLE_EQ(dot->x, 70);
}

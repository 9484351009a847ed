/*
 * Exercises the geometry, parentage and stage membership of display objects by building small
 * trees and reading back the state that follows. Each test makes its own objects, so no test
 * relies on what another left behind. Sizes come from filled rectangles, since an object with
 * nothing drawn has no extent to scale. Later steps within a test often build on the tree left by
 * earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"

using namespace platform;

namespace {
// Draws from the local origin, so the bounds are exactly (0, 0, w, h) and the expected numbers
// below follow from position and scale alone.
std::shared_ptr<Shape> box(double w, double h) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0xFF0000);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}
}  // namespace

TEST(DisplayTree, RotationReadsBackModulo360) {
    DisplayObject o;
    // Angles fold into the range above -180 up to and including 180: 270 - 360 = -90, -190 + 360 =
    // 170, and -180 itself reads back as 180.
    struct Case { double in, out; } cases[] = {{90, 90}, {270, -90}, {-190, 170}, {540, 180}, {-180, 180}, {720, 0}};
    for (auto c : cases) {
        o.setRotation(c.in);
        EXPECT_NEAR(o.rotation(), c.out, 1e-9) << c.in;
    }
}

TEST(DisplayTree, WidthAndHeightFollowBoundsAndScaleWhenSet) {
    auto s = box(40, 20);
    EXPECT_DOUBLE_EQ(s->width(), 40);
    // The width is set through the scale: 80 over the drawn 40 gives scaleX 2, and the drawing
    // itself keeps its size.
    s->setWidth(80);
    EXPECT_DOUBLE_EQ(s->scaleX, 2);
    EXPECT_DOUBLE_EQ(s->width(), 80);
    double w = 0;
    // Access by name reaches the same properties; asserting the result first keeps an unfilled w
    // from being compared. Setting height 10 on 20 drawn gives scaleY 0.5.
    ASSERT_TRUE(s->getNumber("height", w));
    EXPECT_DOUBLE_EQ(w, 20);
    ASSERT_TRUE(s->setNumber("height", 10));
    EXPECT_DOUBLE_EQ(s->scaleY, 0.5);
}

TEST(DisplayTree, SettingSizeOfEmptyObjectIsIgnoredInsteadOfInfinite) {
    auto empty = std::make_shared<Sprite>();
    // The current width is 0, so 100 / 0 would make the scale infinite; the setter must leave it
    // at 1.
    empty->setWidth(100);
    empty->setHeight(50);
    EXPECT_DOUBLE_EQ(empty->scaleX, 1);
    EXPECT_DOUBLE_EQ(empty->scaleY, 1);
}

TEST(DisplayTree, BoundsInAnotherObjectsSpaceAndLocalGlobalRoundTrip) {
    auto root = std::make_shared<Sprite>();
    auto holder = std::make_shared<Sprite>();
    holder->x = 100, holder->y = 50, holder->scaleX = holder->scaleY = 2;
    root->addChild(holder);
    auto s = box(10, 10);
    s->x = 5;
    holder->addChild(s);
    Rectangle b = s->getBounds(root.get());
    // Offsets are scaled by the holder before its position is added: x = 100 + 2 * 5, y = 50 + 2 *
    // 0, and each side is 10 * 2. Measured in the holder's own space, only the shape's x of 5
    // applies.
    EXPECT_EQ(b, (Rectangle{110, 50, 20, 20}));
    Rectangle inHolder = s->getBounds(holder.get());
    EXPECT_EQ(inHolder, (Rectangle{5, 0, 10, 10}));
    Point g = s->localToGlobal({1, 1});
    // x = 100 + 2 * (5 + 1) and y = 50 + 2 * (0 + 1).
    EXPECT_DOUBLE_EQ(g.x, 112);
    EXPECT_DOUBLE_EQ(g.y, 52);
    Point back = s->globalToLocal(g);
    EXPECT_NEAR(back.x, 1, 1e-9);
    EXPECT_NEAR(back.y, 1, 1e-9);
    // A zero scale never yields NaN.
    holder->scaleX = 0;
    // A zero scale has no inverse, so the conversion needs a path that avoids 0 / 0.
    Point p = s->globalToLocal({10, 10});
    EXPECT_FALSE(std::isnan(p.x));
}

TEST(DisplayTree, AddingElsewhereMovesAndIndexesFollow) {
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    auto c1 = box(1, 1), c2 = box(1, 1), c3 = box(1, 1);
    c1->name = "one", c2->name = "two", c3->name = "three";
    a->addChild(c1);
    a->addChild(c2);
    a->addChildAt(c3, 0);
    EXPECT_EQ(a->getChildIndex(c3.get()), 0);
    EXPECT_EQ(a->getChildByName("two"), c2);
    // Adding to b takes c3 out of a first, which leaves a with c1 at 0 and c2 at 1.
    b->addChild(c3);
    EXPECT_EQ(a->numChildren(), 2);
    EXPECT_EQ(c3->parent(), b.get());
    // Index 5 is past the end and is clamped to the last place, so the order becomes c2, c1.
    a->setChildIndex(c1.get(), 5);
    EXPECT_EQ(a->getChildAt(1), c1);
    // A container cannot become its own descendant.
    b->addChild(a);
    // With a already inside b, this call would close a loop that any walk up the parents could
    // never leave; it is refused and b stays without a parent.
    a->addChild(b);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(DisplayTree, SetMatrixKeepsShearAndRoundTrips) {
    DisplayObject o;
    // The axes (1.5, 0.5) and (0.3, 2.0) are not perpendicular (their dot product is 1.45), so one
    // rotation and two scales could not reproduce this matrix.
    Matrix m{1.5, 0.5, 0.3, 2.0, 10, 20};
    o.setMatrix(m);
    Matrix back = o.localMatrix();
    EXPECT_NEAR(back.a, m.a, 1e-9);
    EXPECT_NEAR(back.b, m.b, 1e-9);
    EXPECT_NEAR(back.c, m.c, 1e-9);
    EXPECT_NEAR(back.d, m.d, 1e-9);
    EXPECT_DOUBLE_EQ(back.tx, 10);
}

TEST(DisplayTree, StageEventsReachEveryDescendantOnAddAndRemove) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto parent = std::make_shared<Sprite>();
    auto child = std::make_shared<Sprite>();
    parent->addChild(child);
    std::string log;
    parent->addEventListener(EventType::AddedToStage, [&](Event&) { log += "P+"; });
    child->addEventListener(EventType::AddedToStage, [&](Event&) { log += "C+"; });
    child->addEventListener(EventType::RemovedFromStage, [&](Event&) { log += "C-"; });
    EXPECT_EQ(parent->stage(), nullptr);
    // Only the parent is added, yet the child hears of it too, after its parent. The log has no
    // parent entry for removal because no such listener was registered.
    stage->addChild(parent);
    EXPECT_EQ(child->stage(), stage.get());
    parent->removeFromParent();
    EXPECT_EQ(log, "P+C+C-");
    EXPECT_EQ(child->stage(), nullptr);
}

TEST(DisplayTree, StageSizeIsNeverNegative) {
    auto stage = std::make_shared<Stage>(10, 10);
    int resizes = 0;
    stage->addEventListener(EventType::Resize, [&](Event&) { ++resizes; });
    // The -5 is clamped to 0, so the size goes from 10 x 10 to 0 x 0 and one Resize is sent. The
    // second call changes nothing and sends none.
    stage->setSize(-5, 0);
    EXPECT_EQ(stage->stageWidth(), 0);
    EXPECT_EQ(stage->stageHeight(), 0);
    stage->setSize(0, 0);
    EXPECT_EQ(resizes, 1);
}

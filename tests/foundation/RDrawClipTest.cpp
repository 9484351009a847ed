/*
 * Checks when a drawn clip lays itself out and how its size turns into scales. A counting subclass
 * raises a number on each layout, so the tests can tell a skipped draw from a repeated one. A
 * normal draw needs a stage with a usable size, an open gate and a dirty clip; forceDraw passes
 * over all three. The remaining tests cover proportional sizing, odd sizes, position rounding,
 * bitmap snapshots and release.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "DrawTestFixture.hpp"
#include "foundation/RDrawClip.hpp"

using namespace platform;

namespace {
// A drawn clip that counts its layouts.
class CountingClip : public RDrawClip {
public:
    CountingClip(std::uint32_t w, std::uint32_t h, bool gate) : w_(w), h_(h) {
        // This has to run in the subclass constructor: during the base constructor, virtual calls
        // would not yet reach origWidth and origHeight below, and w_ and h_ would be unset.
        initAtReferenceSize();
        _zDraw = gate;
    }
    int draws = 0;
    double scaleXNow() const { return myScaleX; }
    double scaleYNow() const { return myScaleY; }

protected:
    std::uint32_t origWidth() const override { return w_; }
    std::uint32_t origHeight() const override { return h_; }
    void handleDraw() override {
        ++draws;
        RDrawClip::handleDraw();
    }

private:
    std::uint32_t w_, h_;
};
using RDrawClipTest = DrawTest;
}  // namespace

TEST_F(RDrawClipTest, ClosedGateWaitsUntilZDrawOpensIt) {
    auto c = std::make_shared<CountingClip>(72, 72, false);
    stage->addChild(c);
    EXPECT_EQ(c->draws, 0);
    // Opening the gate draws at once, without a separate draw call, because the clip was still
    // dirty from its refused first draw.
    c->setZDraw(true);
    EXPECT_EQ(c->draws, 1);
    c->draw();  // clean now
    EXPECT_EQ(c->draws, 1);
}

TEST_F(RDrawClipTest, SameSizeKeepsCleanClipClean) {
    auto c = std::make_shared<CountingClip>(72, 72, true);
    stage->addChild(c);
    ASSERT_EQ(c->draws, 1);
    c->setSize(72.9, 72.2);  // fractions dropped: the same size
    c->draw();
    EXPECT_EQ(c->draws, 1);
    // A real change of size marks the clip dirty but does not count as a layout until draw is
    // called.
    c->setSize(100, 72);
    c->draw();
    EXPECT_EQ(c->draws, 2);
}

TEST_F(RDrawClipTest, OffStageOrZeroSizedStageDrawsOnNextAddition) {
    auto c = std::make_shared<CountingClip>(10, 10, true);
    c->setSize(20, 20);
    c->draw();
    EXPECT_EQ(c->draws, 0);
    // A stage of height 0 counts as no stage. The clip stays dirty through both refusals, so
    // moving it to the real stage draws it once.
    auto flat = std::make_shared<Stage>(800, 0);
    flat->addChild(c);
    EXPECT_EQ(c->draws, 0);
    stage->addChild(c);
    EXPECT_EQ(c->draws, 1);
}

TEST_F(RDrawClipTest, ForceDrawIgnoresStageGateAndDirtyFlag) {
    auto c = std::make_shared<CountingClip>(10, 10, false);
    c->forceDraw();
    c->forceDraw();
    EXPECT_EQ(c->draws, 2);
}

TEST_F(RDrawClipTest, SizeByWidthAndHeightKeepTheReferenceShape) {
    auto square = std::make_shared<CountingClip>(72, 72, true);
    square->setSizeByWidth(150);
    EXPECT_EQ(square->drawWidth(), 150u);
    EXPECT_EQ(square->drawHeight(), 150u);
    EXPECT_DOUBLE_EQ(square->scaleXNow(), 150.0 / 72);
    auto wide = std::make_shared<CountingClip>(300, 118, true);
    // The other side follows the reference shape: 150 * 118 / 300 = 59. Going back by height gives
    // 118 * 300 / 118 = 300. A reference size of 0 has no shape to keep, so those calls throw.
    wide->setSizeByWidth(150);
    EXPECT_EQ(wide->drawHeight(), 59u);
    wide->setSizeByHeight(118);
    EXPECT_EQ(wide->drawWidth(), 300u);
    auto none = std::make_shared<CountingClip>(0, 0, true);
    EXPECT_THROW(none->setSizeByWidth(10), std::logic_error);
    try {
        none->setSizeByHeight(10);
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "RDrawClip Error: You must override origWidth and origHeight accessor to use setSizeByHeight.");
    }
}

TEST_F(RDrawClipTest, ZeroReferenceSizeKeepsFiniteScales) {
    auto c = std::make_shared<CountingClip>(0, 0, true);
    // With a reference size of 0 the scale would be a division by zero, so it stays at 1. Negative
    // and NaN sizes become 0 before they reach the unsigned width and height.
    c->setSize(100, 50);
    EXPECT_DOUBLE_EQ(c->scaleXNow(), 1);
    EXPECT_DOUBLE_EQ(c->scaleYNow(), 1);
    c->setSize(-5, std::nan(""));
    EXPECT_EQ(c->drawWidth(), 0u);
    EXPECT_EQ(c->drawHeight(), 0u);
}

TEST_F(RDrawClipTest, DrawingRoundsPositionHalvesUpward) {
    auto c = std::make_shared<CountingClip>(10, 10, true);
    // Halves go up, not away from zero: -2.5 becomes -2, where std::round would give -3.
    c->x = 10.5, c->y = -2.5;
    c->forceDraw();
    EXPECT_DOUBLE_EQ(c->x, 11);
    EXPECT_DOUBLE_EQ(c->y, -2);
}

TEST_F(RDrawClipTest, SnapClipCoversArtLeftAndAboveTheOrigin) {
    auto art = std::make_shared<Shape>();
    art->graphics().beginFill(0xFF0000);
    // The art starts left of and above the origin, so it must be shifted to land on pixel (0, 0).
    // Its size of 43.3 by 21.5 is rounded to 43 by 22.
    art->graphics().drawRect(-3.2, -1.5, 43.3, 21.5);
    auto bd = RDrawClip::snapClip(*art);
    EXPECT_EQ(bd->width(), 43);
    EXPECT_EQ(bd->height(), 22);
    EXPECT_EQ(bd->getPixel32(0, 0) >> 24, 0xFFu);
    EXPECT_EQ(bd->getPixel(0, 0), 0xFF0000u);
    EXPECT_TRUE(RDrawClip::snapClip(Shape()).get()->disposed());  // empty art: empty data
}

TEST_F(RDrawClipTest, SmallestScaleAndDestructReleasesChildren) {
    auto c = std::make_shared<CountingClip>(72, 72, true);
    // The scales are 144 / 72 = 2 and 72 / 72 = 1, and the smaller one is returned.
    c->setSize(144, 72);
    EXPECT_DOUBLE_EQ(c->smallestScale(), 1);
    auto child = std::make_shared<Shape>();
    c->addChild(child);
    stage->addChild(c);
    RM::destruct(c);
    EXPECT_EQ(child->parent(), nullptr);
}

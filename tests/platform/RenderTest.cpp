#include <gtest/gtest.h>

#include <cstdio>

#include "platform/RenderTestUtil.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"

using namespace platform;
using vxtest::colorNear;
using vxtest::rgbAt;

namespace {
std::shared_ptr<Shape> square(std::uint32_t color, double x, double y, double size) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(color);
    s->graphics().drawRect(0, 0, size, size);
    s->graphics().endFill();
    s->x = x, s->y = y;
    return s;
}
}  // namespace

TEST(Render, FillsStrokesAndTransformsLandOnTheRightPixels) {
    auto stage = std::make_shared<Stage>(40, 40);
    stage->color = 0x000000;
    auto s = square(0xFF0000, 10, 10, 10);
    s->scaleX = 2;  // 10..30 wide
    stage->addChild(s);
    auto img = vxtest::renderStage(*stage);
    EXPECT_TRUE(colorNear(rgbAt(*img, 11, 11), 0xFF0000));
    EXPECT_TRUE(colorNear(rgbAt(*img, 28, 18), 0xFF0000));
    EXPECT_TRUE(colorNear(rgbAt(*img, 31, 15), 0x000000));
    EXPECT_TRUE(colorNear(rgbAt(*img, 5, 5), 0x000000));
}

TEST(Render, TintedShapeShowsTheTintAndAlphaBlends) {
    auto root = std::make_shared<Sprite>();
    auto s = square(0xFFFFFF, 0, 0, 20);
    s->colorTransform = ColorTransform::tint(0x000000, 0.5);  // the standard dimming
    root->addChild(s);
    auto red = square(0xFF0000, 20, 0, 20);
    red->colorTransform = ColorTransform::tint(0x0000FF, 1.0);
    root->addChild(red);
    auto faded = square(0xFFFFFF, 0, 20, 20);
    faded->alpha = 0.25;
    root->addChild(faded);
    auto img = vxtest::render(*root, 40, 40, 0x000000);
    EXPECT_TRUE(colorNear(rgbAt(*img, 10, 10), 0x808080, 3));
    EXPECT_TRUE(colorNear(rgbAt(*img, 30, 10), 0x0000FF, 3));
    EXPECT_TRUE(colorNear(rgbAt(*img, 10, 30), 0x404040, 3));
}

TEST(Render, MaskClipsTheMaskedObjectAndIsNotDrawn) {
    auto root = std::make_shared<Sprite>();
    auto content = square(0x00FF00, 0, 0, 40);
    auto mask = square(0xFF0000, 10, 10, 10);
    root->addChild(content);
    root->addChild(mask);
    content->setMask(mask);
    auto img = vxtest::render(*root, 40, 40, 0x000000);
    EXPECT_TRUE(colorNear(rgbAt(*img, 15, 15), 0x00FF00));
    EXPECT_TRUE(colorNear(rgbAt(*img, 5, 5), 0x000000));
    EXPECT_TRUE(colorNear(rgbAt(*img, 25, 25), 0x000000));
}

TEST(Render, BitmapMaskClipsByItsOpaquePixels) {
    auto root = std::make_shared<Sprite>();
    auto content = square(0x00FF00, 0, 0, 20);
    auto maskData = BitmapData::create(20, 20, true, 0);
    maskData->fillRect({0, 0, 10, 20}, 0xFFFFFFFF);  // left half opaque, right half clear
    auto mask = std::make_shared<Bitmap>(maskData);
    root->addChild(content);
    root->addChild(mask);
    content->setMask(mask);
    auto img = vxtest::render(*root, 20, 20, 0x000000);
    EXPECT_TRUE(colorNear(rgbAt(*img, 5, 10), 0x00FF00));
    EXPECT_TRUE(colorNear(rgbAt(*img, 15, 10), 0x000000));
}

TEST(Render, BitmapSnapshotOfVectorArtWithGlowFilter) {
    // A white disc snapshotted into a bitmap, shown with a red glow.
    auto disc = std::make_shared<Shape>();
    disc->graphics().beginFill(0xFFFFFF);
    disc->graphics().drawCircle(10, 10, 10);
    auto snap = BitmapData::create(20, 20, true, 0);
    snap->draw(*disc);
    EXPECT_EQ(snap->getPixel32(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(snap->getPixel32(0, 0) >> 24, 0u);  // corner outside the disc stays transparent

    auto bmp = std::make_shared<Bitmap>(snap);
    bmp->x = 20, bmp->y = 20;
    GlowFilter glow;
    glow.color = 0xFF0000, glow.blurX = glow.blurY = 8, glow.strength = 4;
    bmp->setFilters({glow});
    auto root = std::make_shared<Sprite>();
    root->addChild(bmp);
    auto img = vxtest::render(*root, 60, 60, 0x000000);
    EXPECT_TRUE(colorNear(rgbAt(*img, 30, 30), 0xFFFFFF));  // the disc itself
    std::uint32_t halo = rgbAt(*img, 30, 18);              // just above the disc
    EXPECT_GT((halo >> 16) & 0xFF, 0x60u);
    EXPECT_LT(halo & 0xFF, 0x20u);
    EXPECT_TRUE(colorNear(rgbAt(*img, 2, 2), 0x000000));  // far away: nothing
}

TEST(Render, ColorMatrixFilterTurnsGrey) {
    auto s = square(0xFF0000, 0, 0, 10);
    s->setFilters({ColorMatrix::adjust(0, 0, -100, 0)});
    auto img = vxtest::render(*s, 10, 10);
    std::uint32_t c = rgbAt(*img, 5, 5);
    EXPECT_NEAR(double((c >> 16) & 0xFF), double((c >> 8) & 0xFF), 2);
    EXPECT_NEAR(double((c >> 8) & 0xFF), double(c & 0xFF), 2);
}

TEST(Render, UnchangedFrameIsSkippedAndAnyChangeRedraws) {
    auto stage = std::make_shared<Stage>(20, 20);
    auto s = square(0xFF0000, 0, 0, 5);
    stage->addChild(s);
    Renderer r;
    EXPECT_TRUE(r.renderStage(*stage));
    EXPECT_FALSE(r.renderStage(*stage));
    s->x = 10;
    EXPECT_TRUE(r.renderStage(*stage));
    EXPECT_TRUE(colorNear(rgbAt(r.frame(), 12, 2), 0xFF0000));
    EXPECT_TRUE(colorNear(rgbAt(r.frame(), 2, 2), 0x000000));
    s->graphics().beginFill(0x00FF00);
    s->graphics().drawRect(0, 0, 2, 2);
    EXPECT_TRUE(r.renderStage(*stage));
    s->colorTransform = ColorTransform::tint(0x0000FF, 1);
    EXPECT_TRUE(r.renderStage(*stage));
    EXPECT_TRUE(colorNear(rgbAt(r.frame(), 12, 2), 0x0000FF));
    EXPECT_EQ(r.framesSkipped(), 1u);
}

TEST(Render, ZeroSizedStageRendersNothingAndDoesNotFail) {
    auto stage = std::make_shared<Stage>(100, 0);
    stage->addChild(square(0xFF0000, 0, 0, 5));
    Renderer r;
    EXPECT_FALSE(r.renderStage(*stage));
    EXPECT_TRUE(r.frame().disposed());
}

TEST(Render, GradientFillRunsBetweenItsColours) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginGradientFill(Gradient::Type::Linear, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255},
                                    Matrix::gradientBox(100, 10));
    s->graphics().drawRect(0, 0, 100, 10);
    auto img = vxtest::render(*s, 100, 10);
    EXPECT_LT(rgbAt(*img, 2, 5) & 0xFF, 0x20u);
    EXPECT_GT(rgbAt(*img, 97, 5) & 0xFF, 0xE0u);
    EXPECT_NEAR(double(rgbAt(*img, 50, 5) & 0xFF), 128, 12);
}

TEST(Render, BitmapDataCopiesWithAndWithoutAlphaMerge) {
    auto dst = BitmapData::create(4, 1, true, 0xFF0000FF);
    auto src = BitmapData::create(2, 1, true, 0x80FF0000);
    dst->copyPixels(*src, src->rect(), {0, 0}, false);
    EXPECT_EQ(dst->getPixel32(0, 0) >> 24, 0x80u);
    dst->copyPixels(*src, src->rect(), {2, 0}, true);
    std::uint32_t merged = dst->getPixel32(2, 0);
    EXPECT_EQ(merged >> 24, 0xFFu);
    EXPECT_NEAR(double((merged >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(double(merged & 0xFF), 127, 2);
    dst->fillRect({1, 0, 1, 1}, 0xFF00FF00);
    EXPECT_EQ(dst->getPixel32(1, 0), 0xFF00FF00u);
    // Refused sizes give empty data, not a crash.
    EXPECT_TRUE(BitmapData(-3, 5).disposed());
    EXPECT_TRUE(BitmapData(100000, 5).disposed());
}

TEST(Render, PngRoundTrip) {
    auto img = BitmapData::create(3, 2, true, 0xFF112233);
    img->setPixel32(2, 1, 0xFFAABBCC);
    std::string path = ::testing::TempDir() + "vx_render_roundtrip.png";
    ASSERT_TRUE(saveImagePng(*img, path));
    auto back = loadImagePng(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getPixel32(0, 0), 0xFF112233u);
    EXPECT_EQ(back->getPixel32(2, 1), 0xFFAABBCCu);
    std::remove(path.c_str());
    EXPECT_FALSE(loadImagePng(path));
}

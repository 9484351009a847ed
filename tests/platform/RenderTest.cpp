#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/RenderTestUtil.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/text/TextField.hpp"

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

// A piece flattened to nothing (a particle shrunk to scale 0 at the end of its tween, a
// position gone NaN) draws nothing, and everything drawn after it in the frame still shows.
TEST(Render, APieceFlattenedToNothingLeavesEverythingDrawnAfterIt) {
    auto bitmap = [] {
        auto b = std::make_shared<Bitmap>(BitmapData::create(20, 20, true, 0xFF00FF00));
        b->x = b->y = 10;
        return b;
    };
    struct Case {
        const char* what;
        std::function<std::shared_ptr<DisplayObject>()> make;
    };
    const std::vector<Case> cases = {
        {"a bitmap at scale 0", [&] { auto b = bitmap(); b->scaleX = 0; return b; }},
        {"a bitmap at scale 1e-200", [&] { auto b = bitmap(); b->scaleX = b->scaleY = 1e-200; return b; }},
        {"a bitmap at a place that is not a number",
         [&] { auto b = bitmap(); b->x = std::numeric_limits<double>::quiet_NaN(); return b; }},
        {"a smoothed bitmap at scale 0", [&] { auto b = bitmap(); b->setSmoothing(true), b->scaleY = 0; return b; }},
        {"a text flattened", [] {
             auto t = std::make_shared<TextField>();
             t->setText("Meteor");
             t->scaleY = 0;
             return t;
         }},
        {"a shape at scale 0", [] { auto s = square(0x00FF00, 10, 10, 20); s->scaleX = s->scaleY = 0; return s; }},
        {"a gradient in a box of no width", [] {
             auto s = std::make_shared<Shape>();
             s->graphics().beginGradientFill(Gradient::Type::Linear, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255},
                                             Matrix::gradientBox(0, 10));
             s->graphics().drawRect(0, 0, 20, 10);
             return s;
         }},
        {"a group shrunk to nothing", [&] {
             auto g = std::make_shared<Sprite>();
             g->addChild(bitmap());
             g->addChild(square(0x00FF00, 0, 0, 30));
             g->scaleX = g->scaleY = 0;
             return g;
         }},
        {"an object masked by a mask at scale 0", [&] {
             auto g = std::make_shared<Sprite>();
             g->addChild(bitmap());
             auto mask = square(0xFFFFFF, 0, 0, 40);
             mask->scaleX = 0;
             g->addChild(mask);
             g->setMask(mask);
             return g;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto stage = std::make_shared<Stage>(120, 80);
        stage->addChild(square(0x0000FF, 0, 40, 20));  // drawn before
        auto piece = c.make();
        stage->addChild(piece);
        stage->addChild(square(0xFF0000, 60, 40, 20));  // drawn after: the heads-up display
        Renderer r;
        r.setDirtyRegions(true);
        ASSERT_TRUE(r.renderStage(*stage));
        EXPECT_EQ(rgbAt(r.frame(), 70, 50), 0xFF0000u);
        EXPECT_EQ(rgbAt(r.frame(), 10, 50), 0x0000FFu);
        EXPECT_EQ(rgbAt(r.frame(), 15, 15), 0x000000u) << "the flattened piece shows nothing";
        // The frame after, drawn by regions, and a snapshot (which draws vectors directly).
        stage->getChildAt(2)->x = 80;
        ASSERT_TRUE(r.renderStage(*stage));
        EXPECT_EQ(rgbAt(r.frame(), 90, 50), 0xFF0000u);
        auto snapshot = vxtest::render(*stage, 120, 80);
        EXPECT_EQ(rgbAt(*snapshot, 90, 50), 0xFF0000u);
        EXPECT_EQ(rgbAt(*snapshot, 10, 50), 0x0000FFu);
    }
}

// A mask that holds the object it masks, or two objects masking each other, is drawn (and
// its changes noted) once, not without end.
TEST(Render, MasksThatLeadBackToTheirObjectAreDrawnOnce) {
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "masked by its own container" : "masking each other");
        auto stage = std::make_shared<Stage>(80, 60);
        auto a = std::make_shared<Sprite>();
        auto b = std::make_shared<Sprite>();
        a->addChild(square(0x00FF00, 0, 0, 30));
        b->addChild(square(0x0000FF, 10, 10, 30));
        stage->addChild(a);
        if (kind == 0) {
            a->addChild(b);
            b->setMask(a);
        } else {
            stage->addChild(b);
            a->setMask(b);
            b->setMask(a);
        }
        stage->addChild(square(0xFF0000, 50, 40, 10));
        Renderer r;
        r.setDirtyRegions(true);
        ASSERT_TRUE(r.renderStage(*stage));
        EXPECT_EQ(rgbAt(r.frame(), 55, 45), 0xFF0000u);
        b->x += 3;
        r.renderStage(*stage);  // both are masks, drawn only as masks: nothing shows the move
        EXPECT_EQ(rgbAt(*vxtest::render(*stage, 80, 60), 55, 45), 0xFF0000u);
    }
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

namespace {
// A background that shows any blending mistake: every pixel a different colour.
std::shared_ptr<Bitmap> busyBackground(int w, int h) {
    auto bd = BitmapData::create(w, h, false, 0xFF000000);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bd->setPixel32(x, y, 0xFF000000u | std::uint32_t((x * 7) & 0xFF) << 16 |
                                                          std::uint32_t((y * 5) & 0xFF) << 8 | std::uint32_t((x + y) & 0xFF));
    return std::make_shared<Bitmap>(bd);
}
}  // namespace

// A large fill is painted as its one colour inside and from its picture around that: the frame
// must be the one that painting its whole picture over the same background gives.
TEST(Render, ALargeFillPaintsThePixelsOfItsWholePicture) {
    struct Case {
        std::uint32_t color;
        double alpha;
        double radius;
    };
    for (const Case c : {Case{0x14101c, 0.92, 10}, Case{0x3a2e4e, 1, 10}, Case{0xC08040, 0.5, 0}, Case{0x2060A0, 1, 0}}) {
        auto drawing = std::make_shared<Shape>();
        drawing->graphics().beginFill(c.color, c.alpha);
        if (c.radius > 0) drawing->graphics().drawRoundRect(0, 0, 230.5, 170, c.radius);
        else drawing->graphics().drawRect(0.25, 0.5, 230, 170);
        drawing->graphics().endFill();
        // Its picture, as the renderer makes it: the drawing alone on transparent pixels.
        auto picture = BitmapData::create(240, 180, true, 0);
        picture->draw(*drawing);

        Stage painted(260, 200), copied(260, 200);
        painted.addChild(busyBackground(260, 200));
        drawing->x = 11, drawing->y = 7;
        painted.addChild(drawing);
        copied.addChild(busyBackground(260, 200));
        auto copy = std::make_shared<Bitmap>(picture);
        copy->x = 11, copy->y = 7;
        copied.addChild(copy);
        const auto a = vxtest::renderStage(painted), b = vxtest::renderStage(copied);
        int differing = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 260; ++x) differing += a->getPixel32(x, y) != b->getPixel32(x, y);
        EXPECT_EQ(differing, 0) << std::hex << c.color;
    }
}

// A smoothed bitmap shown scaled is resampled once for its scale: moved by any distance it
// shows the same pixels, at the whole pixel nearest its place.
TEST(Render, AScaledSmoothedBitmapMovesWithTheSamePixels) {
    auto art = BitmapData::create(40, 30, true, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) art->setPixel32(x, y, ((x / 5 + y / 5) % 2 ? 0xFFE04020u : 0x802040C0u));
    auto figure = std::make_shared<Bitmap>(art, true);
    figure->scaleX = figure->scaleY = 1.39;
    Stage stage(200, 120);
    stage.color = 0x000000;
    stage.addChild(figure);
    Renderer renderer;
    auto at = [&](double x, double y) {
        figure->x = x, figure->y = y;
        renderer.renderStage(stage);
        return renderer.frame().clone();
    };
    const auto first = at(10, 10);
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{73.3, 41.2}, {120.6, 50.8}, {9.6, 10.4}}) {
        const auto moved = at(x, y);
        const int dx = int(std::lround(x)) - 10, dy = int(std::lround(y)) - 10;
        int differing = 0;
        for (int py = 0; py < 60; ++py)
            for (int px = 0; px < 70; ++px)
                differing += first->getPixel32(px + 5, py + 5) != moved->getPixel32(px + 5 + dx, py + 5 + dy);
        EXPECT_EQ(differing, 0) << x << ", " << y;
    }
}

// A recording of a frame's paints, painted again by cairo alone, gives the frame, whether it
// paints from cairo's copies of the bitmaps or from their own pixels; only the latter sees
// pixels changed after the recording.
TEST(Render, ARecordedFramePaintsTheFrameAgain) {
    for (const bool ownPixels : {false, true}) {
        SCOPED_TRACE(ownPixels ? "from the bitmaps' own pixels" : "from cairo's copies");
        Stage stage(160, 100);
        stage.color = 0x203040;
        auto background = busyBackground(120, 80);
        stage.addChild(background);
        auto panel = std::make_shared<Shape>();
        panel->graphics().beginFill(0x14101c, 0.92);
        panel->graphics().drawRoundRect(20, 10, 120, 70, 10);
        panel->graphics().endFill();
        stage.addChild(panel);
        auto figure = std::make_shared<Bitmap>(BitmapData::create(20, 20, true, 0xC0E08020), true);
        figure->x = 50.5, figure->y = 30.25;
        figure->scaleX = figure->scaleY = 1.39;
        figure->setRotation(15);
        stage.addChild(figure);
        Renderer renderer;
        PaintRecording paints;
        paints.setFromOwnPixels(ownPixels);
        EXPECT_TRUE(paints.empty());
        renderer.recordNextFrame(&paints);
        renderer.renderStage(stage);
        ASSERT_FALSE(paints.empty());
        auto again = BitmapData::create(160, 100, false, 0xFF000000);
        double took = -1;
        paints.replay(*again, &took);
        EXPECT_GE(took, 0);
        auto differing = [&] {
            int n = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 160; ++x) n += again->getPixel32(x, y) != renderer.frame().getPixel32(x, y);
            return n;
        };
        EXPECT_EQ(differing(), 0);
        // A frame drawn by regions paints over the last one: so does its recording.
        figure->x += 3.5;
        renderer.recordNextFrame(&paints);
        ASSERT_TRUE(renderer.renderStage(stage));
        ASSERT_FALSE(renderer.lastFrameWhole());
        paints.replay(*again);
        EXPECT_EQ(differing(), 0);
        // The background's pixels changed behind the recording's back (the renderer has not
        // drawn since): painted again, a corner the last frame drew shows them or the old ones.
        renderer.recordNextFrame(&paints);
        renderer.invalidate();
        ASSERT_TRUE(renderer.renderStage(stage));
        background->bitmapData()->setPixel32(0, 0, 0xFF00FF00);
        paints.replay(*again);
        EXPECT_EQ(again->getPixel32(0, 0), ownPixels ? 0xFF00FF00u : renderer.frame().getPixel32(0, 0));
    }
}

// The frame's pictures at whole pixels are painted straight into its pixels, the rest through
// cairo: every kind of piece, at full and partial alpha, whole and by regions, must come out as
// the cairo recording of the same paints gives it, pixel for pixel.
TEST(Render, PaintsStraightIntoTheFrameGiveCairosPixels) {
    Stage stage(240, 180);
    stage.color = 0x203040;
    stage.addChild(busyBackground(200, 150));
    // Soft pixels of every alpha, so that a rounding of the paint's alpha shows.
    auto soft = BitmapData::create(48, 40, true, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            const std::uint32_t a = std::uint32_t(x * 5 + y) & 0xFF;
            soft->setPixel32(x, y, a << 24 | (a * 3 / 4) << 16 | (a / 2) << 8 | a / 5);
        }
    std::vector<std::shared_ptr<DisplayObject>> pieces;
    auto add = [&](std::shared_ptr<DisplayObject> piece, double x, double y) {
        piece->x = x, piece->y = y;
        stage.addChild(piece);
        pieces.push_back(piece);
        return piece;
    };
    add(std::make_shared<Bitmap>(soft), 10, 12);                                            // at whole pixels
    add(std::make_shared<Bitmap>(BitmapData::create(30, 30, false, 0xFF4080C0)), 150, 20);  // opaque: copied
    auto bigFill = std::make_shared<Shape>();  // painted as its colour inside and its picture around it
    bigFill->graphics().beginFill(0xC06020, 0.85);
    bigFill->graphics().drawRoundRect(0, 0, 120, 110, 14);
    add(bigFill, 60.3, 40.6);
    add(square(0x30D060, 0, 0, 24), 20.5, 110.25);
    auto text = std::make_shared<TextField>();
    text->setText("Fireball 12");
    add(text, 30, 70);
    auto glowing = std::make_shared<Bitmap>(soft);  // kept as a bitmap of its own
    GlowFilter glow;
    glow.color = 0xFF0000, glow.blurX = glow.blurY = 4, glow.strength = 2;
    glowing->setFilters({glow});
    add(glowing, 170, 100);
    auto particle = std::make_shared<Bitmap>(soft, true);  // painted from its picture turned once
    particle->setTurnsInSteps(true);
    particle->setRotation(33);
    particle->scaleX = particle->scaleY = 0.8;
    add(particle, 120.4, 130.7);
    auto figure = std::make_shared<Bitmap>(soft, true);  // painted from its picture scaled once
    figure->scaleX = figure->scaleY = 1.39;
    add(figure, 90.5, 8.25);
    auto group = std::make_shared<Sprite>();  // faded as one group, through cairo
    group->addChild(square(0xE0E020, 0, 0, 20));
    group->addChild(square(0x2020E0, 10, 10, 20));
    add(group, 190, 140);

    Renderer renderer;
    auto again = BitmapData::create(240, 180, false, 0xFF000000);
    PaintRecording paints;
    paints.setFromOwnPixels(true);
    int byRegions = 0;
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // A third of the pieces change each frame, so that most frames are drawn by regions.
        const double alpha = frame % 2 ? 1.0 : 0.23 + 0.07 * frame;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (frame == 0 || int(i % 3) == frame % 3) {
                pieces[i]->alpha = i % 2 ? alpha : 1.0 - alpha / 2;
                if (frame > 0) pieces[i]->x += i % 2 ? 1 : 0.5;
            }
        if (frame > 0)
            std::memcpy(again->data(), renderer.frame().data(),
                        std::size_t(again->width()) * again->height() * 4);
        renderer.recordNextFrame(&paints);
        ASSERT_TRUE(renderer.renderStage(stage));
        byRegions += !renderer.lastFrameWhole();
        paints.replay(*again);
        int differing = 0;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 240; ++x)
                differing += again->getPixel32(x, y) != renderer.frame().getPixel32(x, y);
        EXPECT_EQ(differing, 0);
    }
    EXPECT_GE(byRegions, 6);
}

// A container that draws nothing itself and holds one child passes its fade on to the child
// (the child faded alone is the same picture); with two overlapping children it stays one group,
// where the one under does not show through the one over.
TEST(Render, AFadedContainerOfOneChildIsThatChildFaded) {
    auto art = BitmapData::create(30, 30, true, 0xFFE08020);
    auto frameOf = [&](const std::function<std::shared_ptr<DisplayObject>()>& piece) {
        Stage stage(60, 50);
        stage.color = 0x203040;
        auto p = piece();
        p->x = 10.5, p->y = 8;
        stage.addChild(p);
        return vxtest::renderStage(stage);
    };
    auto nested = frameOf([&] {
        auto outer = std::make_shared<Sprite>();
        auto inner = std::make_shared<Sprite>();
        auto b = std::make_shared<Bitmap>(art);
        b->alpha = 0.8;
        inner->addChild(b);
        outer->addChild(inner);
        outer->alpha = 0.5;
        inner->alpha = 0.9;
        return outer;
    });
    auto alone = frameOf([&] {
        auto b = std::make_shared<Bitmap>(art);
        b->alpha = 0.5 * 0.9 * 0.8;
        return b;
    });
    int differing = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) differing += nested->getPixel32(x, y) != alone->getPixel32(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(colorNear(rgbAt(*nested, 20, 20), 0x654d35, 3)) << std::hex << rgbAt(*nested, 20, 20);

    auto two = frameOf([&] {
        auto g = std::make_shared<Sprite>();
        g->addChild(std::make_shared<Bitmap>(art));
        auto over = std::make_shared<Bitmap>(BitmapData::create(30, 30, true, 0xFF2080E0));
        over->x = 10;
        g->addChild(over);
        g->alpha = 0.5;
        return g;
    });
    // Where the two overlap only the one over shows, at half: the stage colour and it, evenly
    // (faded one by one, the one under would show through).
    EXPECT_TRUE(colorNear(rgbAt(*two, 30, 20), 0x205890, 3)) << std::hex << rgbAt(*two, 30, 20);
}

namespace {
// Particle art: a hard-edged opaque square in the middle of a transparent margin.
std::shared_ptr<BitmapData> particleArt(std::uint32_t argb) {
    auto art = BitmapData::create(40, 40, true, 0);
    art->fillRect({8, 8, 24, 24}, argb);
    return art;
}

// Pixels that are neither the stage colour nor the art's: the blends along its edges.
int blendedPixels(const BitmapData& img, std::uint32_t stage, std::uint32_t art) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const std::uint32_t p = img.getPixel(x, y);
            n += !colorNear(p, stage, 8) && !colorNear(p, art, 8);
        }
    return n;
}
}  // namespace

// A bitmap that turns in steps is painted from its art turned and scaled once, smoothed: its
// turned edges are blended (not the stair steps of the nearest pixel), and it lands within two
// pixels of the art turned exactly.
TEST(Render, ABitmapTurningInStepsIsItsArtTurnedSmoothlyWithinTwoPixels) {
    auto art = particleArt(0xFFE04020);
    struct Case {
        double turn, scale, x, y;
    };
    for (const Case& c : {Case{30, 1.39, 60.3, 50.7}, Case{-71.7, 0.62, 41.5, 38.5}, Case{135.2, 2.1, 59.0, 50.2}}) {
        Stage stepped(120, 100), exact(120, 100);
        stepped.color = exact.color = 0x102030;
        // Each turned about the middle of its art.
        auto holder = [&](bool steps) {
            auto h = std::make_shared<Sprite>();
            auto b = std::make_shared<Bitmap>(art, true);
            b->setTurnsInSteps(steps);
            b->x = b->y = -20;
            h->addChild(b);
            h->setRotation(c.turn);
            h->scaleX = h->scaleY = c.scale;
            h->x = c.x, h->y = c.y;
            return h;
        };
        stepped.addChild(holder(true));
        exact.addChild(holder(false));
        const auto a = vxtest::renderStage(stepped);
        // The exact turn: drawn straight through its whole transform, smoothed.
        const auto b = vxtest::render(*exact.getChildAt(0), 120, 100, 0x102030);
        EXPECT_GT(blendedPixels(*a, 0x102030, 0xE04020), int(2 * 24 * c.scale)) << c.turn << ": blended edges";
        // Every pixel of the art's colour in one has the colour within two pixels in the other.
        auto near = [](const BitmapData& img, int x, int y, std::uint32_t color) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (colorNear(img.getPixel(x + dx, y + dy), color, 24)) return true;
            return false;
        };
        int strays = 0, inside = 0;
        for (int y = 1; y < 99; ++y)
            for (int x = 1; x < 119; ++x) {
                if (colorNear(a->getPixel(x, y), 0xE04020, 8)) ++inside, strays += !near(*b, x, y, 0xE04020);
                if (colorNear(b->getPixel(x, y), 0xE04020, 8)) strays += !near(*a, x, y, 0xE04020);
            }
        EXPECT_GT(inside, int(0.6 * 24 * 24 * c.scale * c.scale)) << c.turn;
        EXPECT_EQ(strays, 0) << c.turn;
    }
}

// The turned pictures are kept per art and step: particles of one art at nearby turns, sizes
// and places paint one picture; one that turns far makes another; new pixels make it anew;
// and however many steps are painted, what is kept stays within its bound.
TEST(Render, TurnedPicturesAreMadeOncePerStepAndKeptWithinTheirBound) {
    Renderer::releaseTurnedPictures();
    auto art = particleArt(0xFF20C040);
    Stage stage(200, 150);
    std::vector<std::shared_ptr<Bitmap>> particles;
    for (int i = 0; i < 6; ++i) {
        particles.push_back(std::make_shared<Bitmap>(art, true));
        particles.back()->setTurnsInSteps(true);
        particles.back()->setRotation(45 + 0.05 * i);
        particles.back()->scaleX = particles.back()->scaleY = 1.2 + 0.001 * i;
        particles.back()->x = 20 + 29.3 * i, particles.back()->y = 40 + 7.7 * i;
        stage.addChild(particles.back());
    }
    Renderer renderer;
    renderer.renderStage(stage);
    EXPECT_EQ(Renderer::turnedPictureStats().made, 1u);
    EXPECT_EQ(Renderer::turnedPictureStats().reused, 5u);
    particles[0]->setRotation(100);
    renderer.renderStage(stage);
    EXPECT_EQ(Renderer::turnedPictureStats().made, 2u);
    // New pixels of the art: its pictures are made again and show them.
    art->fillRect({8, 8, 24, 24}, 0xFF2040E0);
    renderer.invalidate();
    renderer.renderStage(stage);
    EXPECT_EQ(Renderer::turnedPictureStats().made, 4u);
    const auto& f = renderer.frame();
    const Point centre = particles[3]->concatenatedMatrix().apply(Point{20, 20});
    EXPECT_TRUE(colorNear(f.getPixel(int(centre.x), int(centre.y)), 0x2040E0));
    // Many turns and sizes: the least recently painted are given up.
    for (int frame = 0; frame < 200; ++frame) {
        for (std::size_t i = 0; i < particles.size(); ++i) {
            particles[i]->setRotation(frame * 7.3 + double(i) * 50);
            particles[i]->scaleX = particles[i]->scaleY = 0.5 + 0.013 * frame + 0.2 * double(i);
        }
        renderer.renderStage(stage);
        ASSERT_LE(Renderer::turnedPictureStats().bytes, Renderer::kTurnedPictureBudgetBytes);
    }
    EXPECT_GT(Renderer::turnedPictureStats().made, 600u);
    Renderer::releaseTurnedPictures();
    EXPECT_EQ(Renderer::turnedPictureStats().kept, 0u);
    EXPECT_EQ(Renderer::turnedPictureStats().bytes, 0u);
}

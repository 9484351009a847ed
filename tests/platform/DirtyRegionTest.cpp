// Redrawing only what changed: every frame must equal a whole redraw of the same tree,
// and the regions redrawn must hold what moved, vanished or changed, and little else.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/text/TextField.hpp"

using namespace platform;

namespace {

// The shape is drawn from its own origin with no outline, so x and y are its top left corner and
// it covers exactly size by size pixels at scale 1. A square of 10 at (50, 50) covers 50 to 60
// both ways, which is how the tests below get the boxes they expect.
std::shared_ptr<Shape> square(std::uint32_t color, double x, double y, double size, double alpha = 1) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(color, alpha);
    s->graphics().drawRect(0, 0, size, size);
    s->graphics().endFill();
    s->x = x, s->y = y;
    return s;
}

// Unlike square, x and y are the centre. The outline is 2 wide and runs along the edge, so it
// reaches 1 beyond the radius: a disc at (40, 40) with r = 12 covers about 27 to 53.
std::shared_ptr<Shape> disc(std::uint32_t color, double x, double y, double r) {
    auto s = std::make_shared<Shape>();
    s->graphics().lineStyle(2, 0x101010);
    s->graphics().beginFill(color);
    s->graphics().drawCircle(0, 0, r);
    s->graphics().endFill();
    s->x = x, s->y = y;
    return s;
}

// A checkered bitmap; opaque ones are copied pixel for pixel, the others blended.
std::shared_ptr<BitmapData> checker(int w, int h, bool opaque) {
    auto bd = BitmapData::create(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Cells are 8 pixels wide and the one at the origin is dark. Pixel (50, 40) lies in
            // cell (6, 5), whose sum 11 is odd, so it is light, 0x70A060; a later test reads this
            // pixel back.
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            std::uint32_t a = opaque ? 0xFF000000u : (x < 4 ? 0u : 0xA0000000u);
            bd->setPixel32(x, y, a | (dark ? 0x305030u : 0x70A060u));
        }
    return bd;
}

std::shared_ptr<TextField> label(const std::string& text, double x, double y) {
    auto t = std::make_shared<TextField>();
    t->setAutoSize(TextField::AutoSize::Left);
    t->setHtmlText(text);
    t->x = x, t->y = y;
    return t;
}

// The first pixel where two frames differ, or empty text when they are equal.
std::string difference(const BitmapData& a, const BitmapData& b) {
    if (a.width() != b.width() || a.height() != b.height()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.getPixel32(x, y) != b.getPixel32(x, y)) {
                // Coordinates are written in decimal and colours in hex, so the stream's base is
                // switched between them. Scanning row by row means the pixel reported is the
                // topmost one, and the leftmost in its row.
                std::ostringstream os;
                os << std::hex << "pixel (" << std::dec << x << ", " << y << ") is 0x" << std::hex << a.getPixel32(x, y)
                   << ", a whole redraw gives 0x" << b.getPixel32(x, y);
                return os.str();
            }
    return {};
}

// The box has to lie whole inside a single region. One covered by two regions side by side gives
// false, so this is stricter than asking whether its pixels were redrawn.
bool anyRegionHolds(const std::vector<PixelBox>& regions, const PixelBox& box) {
    for (const auto& r : regions)
        if (r.contains(box)) return true;
    return false;
}

bool anyRegionTouches(const std::vector<PixelBox>& regions, const PixelBox& box) {
    for (const auto& r : regions)
        if (r.intersects(box)) return true;
    return false;
}

// Regions are summed one by one, so pixels shared by two of them count twice. The sum is never
// less than the area really redrawn, which makes it fit for upper limits.
std::int64_t totalArea(const std::vector<PixelBox>& regions) {
    std::int64_t a = 0;
    for (const auto& r : regions) a += r.area();
    return a;
}

// A small battle-like scene: a board (opaque tiles, figures, a tinted and a glowing one,
// a text), panels over it (translucent, faded as a group, masked, rotated).
struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(320, 240);
    std::shared_ptr<Sprite> board = std::make_shared<Sprite>();
    std::shared_ptr<Bitmap> tiles = std::make_shared<Bitmap>(checker(200, 150, true));
    std::shared_ptr<Shape> runner = disc(0xC03020, 40, 40, 12);
    std::shared_ptr<Bitmap> tinted = std::make_shared<Bitmap>(checker(24, 24, false));
    std::shared_ptr<Shape> glowing = disc(0x2040C0, 120, 90, 10);
    std::shared_ptr<TextField> boardText = label("<b>Bot 2</b> moves", 10, 120);
    std::shared_ptr<Shape> panel = square(0x202040, 210, 10, 100, 0.7);
    std::shared_ptr<TextField> panelText = label("Turn 1", 220, 20);
    std::shared_ptr<Sprite> faded = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> clipped = std::make_shared<Sprite>();
    // The mask covers 215 to 275 across and 150 to 210 down, and the disc with its outline spans
    // 219 to 261 by 154 to 196, so at first nothing is cut. Moving the mask right by 9 puts its
    // left edge at 224, which cuts the disc, and moving the disc up by 6 puts its top at 148,
    // above the mask.
    std::shared_ptr<Shape> clipMask = square(0xFFFFFF, 215, 150, 60);
    std::shared_ptr<Shape> clippedDisc = disc(0xE0E020, 240, 175, 20);
    std::shared_ptr<Bitmap> rotated = std::make_shared<Bitmap>(checker(30, 20, false), true);
    std::shared_ptr<Bitmap> shrunk = std::make_shared<Bitmap>(checker(96, 96, false), true);
    std::shared_ptr<Bitmap> enlarged = std::make_shared<Bitmap>(checker(20, 20, true));
    std::shared_ptr<Shape> walker = disc(0x20C0C0, 160, 120, 6);

    Scene() {
        stage->color = 0x102030;
        board->x = 4, board->y = 6;
        board->addChild(tiles);
        board->addChild(runner);
        tinted->x = 70, tinted->y = 60;
        tinted->colorTransform = ColorTransform::tint(0x3050FF, 0.15);
        board->addChild(tinted);
        GlowFilter glow;
        glow.color = 0xFFD040;
        glowing->setFilters({glow});
        board->addChild(glowing);
        board->addChild(boardText);
        stage->addChild(board);
        stage->addChild(panel);
        stage->addChild(panelText);
        // The two squares overlap at 40 to 60 across and 190 to 210 down. Faded as one picture,
        // the orange one hides the white one there; faded one at a time, the white would show
        // through, so the overlap tells the two apart.
        faded->addChild(square(0xFFFFFF, 20, 170, 40));
        faded->addChild(square(0xFF8000, 40, 190, 40));
        faded->alpha = 0.5;
        stage->addChild(faded);
        clipped->addChild(clippedDisc);
        clipped->setMask(clipMask);
        stage->addChild(clipped);
        stage->addChild(clipMask);
        rotated->x = 150, rotated->y = 190;
        rotated->setRotation(20);
        stage->addChild(rotated);
        // Resampled: smoothed at 0.61 from a fractional place, and enlarged without smoothing.
        shrunk->x = 140.37, shrunk->y = 100.63;
        shrunk->scaleX = shrunk->scaleY = 0.609;
        board->addChild(shrunk);
        enlarged->x = 60.5, enlarged->y = 20.25;
        enlarged->scaleX = enlarged->scaleY = 2.3;
        board->addChild(enlarged);
        board->addChild(walker);
    }
};

}  // namespace

// Every change of a sequence, drawn by regions, gives the frame a whole redraw gives.
TEST(DirtyRegions, EveryFrameEqualsAWholeRedrawThroughASequenceOfChanges) {
    Scene s;
    std::shared_ptr<Shape> added;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool small;  // a change that must not redraw the whole frame
    };
    // The steps run in order on one scene, each starting from what the steps before it left.
    // Showing the runner needs the step that hid it, and removing the added figure needs the step
    // that made it, so moving or dropping a step changes what the later ones test.
    const std::vector<Step> steps = {
        {"move a figure by whole pixels", [&] { s.runner->x += 7; }, true},
        {"move a figure by a fraction", [&] { s.runner->y += 0.35; }, true},
        {"move a tinted (cached) figure", [&] { s.tinted->x += 3; }, true},
        {"hide a figure", [&] { s.runner->visible = false; }, true},
        {"show it again", [&] { s.runner->visible = true; }, true},
        {"change a text", [&] { s.boardText->setHtmlText("<b>Bot 2</b> attacks"); }, true},
        // A changed bitmap is drawn again whole, and so is a container whose children changed order.
        {"change one pixel of the tiles", [&] { s.tiles->bitmapData()->setPixel32(100, 75, 0xFFFF0000); }, false},
        {"put a figure under the other", [&] { s.board->setChildIndex(s.glowing.get(), 1); }, false},
        {"add a figure", [&] { added = disc(0x00FF80, 150, 40, 9), s.board->addChild(added); }, true},
        {"move the glowing figure", [&] { s.glowing->x -= 11, s.glowing->y += 4; }, true},
        {"remove a figure", [&] { s.board->removeChild(added.get()); }, true},
        {"fade a panel", [&] { s.panel->alpha = 0.4; }, true},
        {"fade a group further", [&] { s.faded->alpha = 0.25; }, true},
        {"tint the group", [&] { s.faded->colorTransform = ColorTransform::tint(0xFF0000, 0.3); }, true},
        {"move the clip", [&] { s.clipMask->x += 9; }, true},
        {"move what is clipped", [&] { s.clippedDisc->y -= 6; }, true},
        {"rotate a bitmap", [&] { s.rotated->setRotation(-35); }, true},
        {"change the panel's text colour", [&] { s.panelText->setHtmlText("<font color='#FF4040'>Turn 2</font>"); },
         true},
        {"zoom the board", [&] { s.board->scaleX = s.board->scaleY = 1.25; }, false},
        {"pan the board", [&] { s.board->x -= 17, s.board->y -= 9; }, false},
        {"zoom back out", [&] { s.board->scaleX = s.board->scaleY = 0.8; }, false},
        {"move a figure on the zoomed board", [&] { s.runner->x += 5; }, true},
        {"change the stage colour", [&] { s.stage->color = 0x301010; }, false},
        {"take the whole board off", [&] { s.board->removeFromParent(); }, false},
        {"put it back under the panels", [&] { s.stage->addChildAt(s.board, 0); }, false},
        {"resize the stage", [&] { s.stage->setSize(300, 260); }, false},
        {"move a figure after the resize", [&] { s.runner->x -= 20; }, true},
        {"step over part of a shrunk bitmap", [&] { s.walker->x += 13; }, true},
        {"step again, by a fraction", [&] { s.walker->x += 3.4, s.walker->y += 7.7; }, true},
        {"step over part of an enlarged bitmap", [&] { s.walker->x = 80, s.walker->y = 40; }, true},
    };

    Renderer regions;

    regions.setDirtyRegions(true);
    // This first frame gives the renderer something to compare with. Without it the first step
    // would be a first frame and be drawn whole, failing its small check.
    regions.renderStage(*s.stage);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ASSERT_TRUE(regions.renderStage(*s.stage));
        // Checked in one direction: a step marked small must not redraw the whole frame, while the
        // others may be drawn either way.
        if (step.small) {
            EXPECT_FALSE(regions.lastFrameWhole());
        }
        // A new renderer has kept nothing from earlier frames, so its picture depends on the tree
        // alone and can stand as the reference.
        Renderer whole;
        whole.renderStage(*s.stage);
        EXPECT_EQ(difference(regions.frame(), whole.frame()), "");
    }
    EXPECT_FALSE(regions.renderStage(*s.stage)) << "a frame where nothing changed is not drawn";
}

// The same with a content scale (HiDPI) and with changes that land between pixels.
TEST(DirtyRegions, FramesAtTwiceTheScaleEqualAWholeRedraw) {
    Scene s;
    s.stage->setContentScale(2);
    Renderer regions;
    regions.setDirtyRegions(true);
    regions.renderStage(*s.stage);
    // At scale 2 the runner moves 2.6 pixels a frame and the walker 4.2, both landing between
    // pixels, while the mask moves exactly 1. The glowing disc goes down 0.9 and up 0.6 units in
    // turn. The text changes on frames 0, 3, 6 and 9, so some frames carry a text change and
    // others none.
    for (int i = 0; i < 12; ++i) {
        s.runner->x += 1.3;
        s.glowing->y += (i % 2 ? -0.6 : 0.9);
        s.clipMask->x -= 0.5;
        s.walker->x += 2.1;
        if (i % 3 == 0) s.boardText->setHtmlText("<b>Frame</b> " + std::to_string(i));
        ASSERT_TRUE(regions.renderStage(*s.stage));
        EXPECT_FALSE(regions.lastFrameWhole());
        Renderer whole;
        whole.renderStage(*s.stage);
        ASSERT_EQ(difference(regions.frame(), whole.frame()), "") << "frame " << i;
    }
}

// What each kind of change redraws.
TEST(DirtyRegions, MovedShapeRedrawsItsOldAndNewPlaceOnly) {
    auto stage = std::make_shared<Stage>(400, 300);
    auto a = square(0xFF0000, 50, 50, 10);
    stage->addChild(a);
    stage->addChild(square(0x00FF00, 200, 120, 10));
    Renderer r;
    r.setDirtyRegions(true);
    r.renderStage(*stage);
    // The old box, 50 to 60, and the new one, 300 to 310 by 200 to 210, are far apart. A single
    // box around both would take in the still square at (200, 120), which the checks below forbid.
    a->x = 300, a->y = 200;
    ASSERT_TRUE(r.renderStage(*stage));
    EXPECT_FALSE(r.lastFrameWhole());
    EXPECT_TRUE(anyRegionHolds(r.lastRedrawn(), {50, 50, 60, 60}));
    EXPECT_TRUE(anyRegionHolds(r.lastRedrawn(), {300, 200, 310, 210}));
    EXPECT_FALSE(anyRegionTouches(r.lastRedrawn(), {200, 120, 210, 130})) << "the still square is not redrawn";
    // Two squares of 10 by 10 make 200 pixels. The limit of 512 leaves each box a margin of not
    // quite 3 pixels on a side.
    EXPECT_LT(totalArea(r.lastRedrawn()), 2 * 16 * 16);
}

// A frame where nearly everything moved is drawn whole without merging its boxes; the stage
// colour is painted only around opaque art, which is copied over whatever lies below it.
TEST(DirtyRegions, AFrameWhereMostOfItMovedIsDrawnWholeWithTheStageColourAroundOpaqueArt) {
    auto stage = std::make_shared<Stage>(400, 300);
    stage->color = 0x203040;
    stage->addChild(square(0xFF0000, 150, 100, 40));  // under the opaque art: never seen
    auto art = std::make_shared<Bitmap>(checker(200, 150, true));
    art->x = 100, art->y = 60;
    stage->addChild(art);
    std::vector<std::shared_ptr<Shape>> pieces;
    for (int i = 0; i < 12; ++i) {
        // Twelve squares of 80 by 80, set 98 apart, cover 76800 of the 120000 stage pixels, so
        // moving them together touches nearly two thirds of the frame. The gaps between them, such
        // as y from 90 to 108, leave pixels where the art and the stage colour can be read
        // unblended.
        pieces.push_back(square(0xE0E0E0, 10 + (i % 4) * 98, 10 + (i / 4) * 98, 80, 0.5));
        stage->addChild(pieces.back());
    }
    Renderer r;
    r.setDirtyRegions(true);
    r.renderStage(*stage);
    for (auto& p : pieces) p->x += 1;
    ASSERT_TRUE(r.renderStage(*stage));
    EXPECT_TRUE(r.lastFrameWhole());
    Renderer whole;
    // This renderer draws a second frame at the end of the test, and with regions off that one is
    // whole too.
    whole.setDirtyRegions(false);
    whole.renderStage(*stage);
    EXPECT_EQ(difference(r.frame(), whole.frame()), "");
    EXPECT_EQ(r.frame().getPixel32(5, 5), 0xFF203040u) << "the stage colour around the art";
    EXPECT_EQ(r.frame().getPixel32(398, 298), 0xFF203040u);
    // Row 100 falls in the gap between the rows of pieces, so nothing is blended over it. On the
    // art this is pixel (50, 40), in a light cell; the red square below starts at this same point
    // and would give 0xFF0000 if it came through.
    EXPECT_EQ(r.frame().getPixel32(150, 100) & 0xFFFFFFu, 0x70A060u) << "the art, not the square below it";
    EXPECT_EQ(r.frame().getPixel32(100, 60) & 0xFFFFFFu, 0x305030u) << "the art's corner";
    // One piece moved: drawn by a region that holds the art's edge, still equal.
    pieces.front()->x += 1;
    ASSERT_TRUE(r.renderStage(*stage));
    EXPECT_FALSE(r.lastFrameWhole());
    whole.renderStage(*stage);
    EXPECT_EQ(difference(r.frame(), whole.frame()), "");
}

TEST(DirtyRegions, HiddenRemovedAndAddedNodesRedrawTheirArea) {
    auto stage = std::make_shared<Stage>(400, 300);
    auto holder = std::make_shared<Sprite>();
    auto a = square(0xFF0000, 20, 20, 30);
    auto b = square(0x0000FF, 300, 200, 40);
    holder->addChild(a);
    holder->addChild(b);
    stage->addChild(holder);
    Renderer r;
    r.setDirtyRegions(true);
    r.renderStage(*stage);

    a->visible = false;
    ASSERT_TRUE(r.renderStage(*stage));
    EXPECT_TRUE(anyRegionHolds(r.lastRedrawn(), {20, 20, 50, 50}));
    EXPECT_FALSE(anyRegionTouches(r.lastRedrawn(), {300, 200, 340, 240}));

    // Removal leaves nothing in the tree to show where the square was, so its area must come from
    // what the renderer kept of the last frame. The local b keeps the object alive so that it can
    // be added again.
    holder->removeChild(b.get());
    ASSERT_TRUE(r.renderStage(*stage));
    EXPECT_TRUE(anyRegionHolds(r.lastRedrawn(), {300, 200, 340, 240}));
    EXPECT_FALSE(anyRegionTouches(r.lastRedrawn(), {20, 20, 50, 50}));

    holder->addChild(b);
    ASSERT_TRUE(r.renderStage(*stage));
    EXPECT_TRUE(anyRegionHolds(r.lastRedrawn(), {300, 200, 340, 240}));

    holder->visible = false;  // a whole subtree goes
    ASSERT_TRUE(r.renderStage(*stage));
    EXPECT_TRUE(anyRegionHolds(r.lastRedrawn(), {300, 200, 340, 240}));
    EXPECT_FALSE(anyRegionTouches(r.lastRedrawn(), {20, 20, 50, 50})) << "a was hidden already";
}

TEST(DirtyRegions, ReorderingOverlappingChildrenRedrawsWhereTheyOverlap) {
    auto stage = std::make_shared<Stage>(400, 300);
    auto a = square(0xFF0000, 100, 100, 40);
    auto b = square(0x0000FF, 120, 120, 40);
    stage->addChild(a);
    stage->addChild(b);
    Renderer r;
    r.setDirtyRegions(true);
    r.renderStage(*stage);
    // Neither square moves or changes its look; the order alone differs. a covers 100 to 140 and b
    // 120 to 160, so 120 to 140 is where swapping them shows.
    stage->setChildIndex(a.get(), 1);
    ASSERT_TRUE(r.renderStage(*stage));
    EXPECT_TRUE(anyRegionHolds(r.lastRedrawn(), {120, 120, 140, 140}));
    EXPECT_EQ(r.frame().getPixel(130, 130), 0xFF0000u) << "a is on top now";
}

TEST(DirtyRegions, ChangeInsideAClipRedrawsOnlyTheClippedObject) {
    auto stage = std::make_shared<Stage>(400, 300);
    auto clipped = std::make_shared<Sprite>();
    auto inside = square(0xFFFF00, 60, 60, 20);
    clipped->addChild(square(0x404040, 40, 40, 80));
    clipped->addChild(inside);
    auto mask = square(0xFFFFFF, 50, 50, 50);
    clipped->setMask(mask);
    stage->addChild(clipped);
    stage->addChild(mask);
    stage->addChild(square(0x00FF00, 300, 200, 20));
    Renderer r;
    r.setDirtyRegions(true);
    r.renderStage(*stage);
    inside->x += 5;
    ASSERT_TRUE(r.renderStage(*stage));
    EXPECT_TRUE(anyRegionHolds(r.lastRedrawn(), {60, 60, 85, 80}));
    EXPECT_FALSE(anyRegionTouches(r.lastRedrawn(), {300, 200, 320, 220}));
    // The limit of 8100 is well above the mask's 2500 pixels but far below the stage's 120000, so
    // redrawing the clip with a margin passes and redrawing the stage does not.
    EXPECT_LE(totalArea(r.lastRedrawn()), 90 * 90);

    mask->x += 10;  // the clip moves: what it shows changes
    ASSERT_TRUE(r.renderStage(*stage));
    // The mask now covers 60 to 110 across. Its old box is checked because the strip from 50 to
    // 60, no longer let through, has to be repainted with what is behind.
    EXPECT_TRUE(anyRegionHolds(r.lastRedrawn(), {50, 50, 100, 100}));
}

TEST(DirtyRegions, ZoomingAndPanningTheBoardRedrawsWhereItsPiecesWereAndAreNow) {
    auto stage = std::make_shared<Stage>(800, 600);
    auto board = std::make_shared<Sprite>();
    board->addChild(square(0x808080, 0, 0, 100));
    board->addChild(square(0xFF0000, 20, 20, 10));
    board->x = 100, board->y = 100;
    stage->addChild(board);
    auto hud = square(0x0000FF, 700, 500, 50);
    stage->addChild(hud);
    Renderer r;
    r.setDirtyRegions(true);
    r.renderStage(*stage);

    board->scaleX = board->scaleY = 2;  // zoom about its corner: 100..300
    ASSERT_TRUE(r.renderStage(*stage));
    EXPECT_TRUE(anyRegionHolds(r.lastRedrawn(), {100, 100, 300, 300}));
    EXPECT_FALSE(anyRegionTouches(r.lastRedrawn(), {700, 500, 750, 550}));
    // The small square's 20 to 30 becomes 140 to 160 once doubled and moved by 100, so (150, 150)
    // is inside it. At scale 1 it stood at 120 to 130, and this pixel was grey.
    EXPECT_EQ(r.frame().getPixel(150, 150), 0xFF0000u);

    board->x = 300;  // pan: 300..500, and 100..300 uncovered
    ASSERT_TRUE(r.renderStage(*stage));
    EXPECT_TRUE(anyRegionHolds(r.lastRedrawn(), {100, 100, 500, 300}));
    // After the pan the board begins at 300, so this pixel shows the stage's own colour, which
    // this test leaves at its default, black.
    EXPECT_EQ(r.frame().getPixel(150, 150), 0x000000u);
    EXPECT_FALSE(anyRegionTouches(r.lastRedrawn(), {700, 500, 750, 550}));
}

TEST(DirtyRegions, UnchangedFramesAreNotDrawnAndInvalidateDrawsWhole) {
    Scene s;
    Renderer r;
    r.setDirtyRegions(true);
    // The first frame has no earlier one to compare with, so it is drawn whole even with regions
    // on.
    ASSERT_TRUE(r.renderStage(*s.stage));
    EXPECT_TRUE(r.lastFrameWhole());
    const auto drawn = r.framesDrawn();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(r.renderStage(*s.stage));
    EXPECT_EQ(r.framesDrawn(), drawn);
    EXPECT_EQ(r.framesSkipped(), 3u);
    r.invalidate();
    ASSERT_TRUE(r.renderStage(*s.stage));
    EXPECT_TRUE(r.lastFrameWhole());
}

TEST(DirtyRegions, TextFieldLookFieldsRedrawTheField) {
    auto stage = std::make_shared<Stage>(200, 100);
    auto t = label("Hello", 10, 10);
    stage->addChild(t);
    Renderer r;
    r.setDirtyRegions(true);
    r.renderStage(*stage);
    // These are plain fields, with no setter that could report the change, so the renderer has to
    // notice the new values itself when it looks at the tree.
    t->background = true;
    t->backgroundColor = 0x00FF00;
    ASSERT_TRUE(r.renderStage(*stage)) << "a background switched on is a change of look";
    EXPECT_EQ(r.frame().getPixel(12, 12), 0x00FF00u);
    t->border = true;
    ASSERT_TRUE(r.renderStage(*stage));
    Renderer whole;
    whole.renderStage(*stage);
    EXPECT_EQ(difference(r.frame(), whole.frame()), "");
}

// Plain fields that decide a look count as changes also inside a group drawn as one picture.
TEST(DirtyRegions, PixelSnappingOfABitmapInAFadedGroupRedrawsTheGroup) {
    auto stage = std::make_shared<Stage>(120, 80);
    auto group = std::make_shared<Sprite>();
    auto bitmap = std::make_shared<Bitmap>(checker(24, 24, true));
    // Half-pixel places make snapping visible: at whole pixels the bitmap would look the same with
    // it on or off.
    bitmap->x = 20.5, bitmap->y = 10.5;
    group->addChild(bitmap);
    group->addChild(square(0xFFFFFF, 60, 10, 20));
    group->alpha = 0.6;
    stage->addChild(group);
    Renderer r;
    r.setDirtyRegions(true);
    r.renderStage(*stage);
    bitmap->pixelSnapping = false;
    ASSERT_TRUE(r.renderStage(*stage)) << "the bitmap now stands between pixels";
    Renderer whole;
    whole.renderStage(*stage);
    EXPECT_EQ(difference(r.frame(), whole.frame()), "");
}

// Seeded random changes to a random tree (moves, turns, fades, tints, glows, masks, caches,
// pixels, texts, drawings, reorders, reparenting, adding and removing) at three content
// scales: every frame drawn by regions equals a whole redraw, and drawn from the walk's list of
// nodes equals drawn walking the tree for every region.
TEST(DirtyRegions, RandomChangesToARandomTreeEqualAWholeRedraw) {
    constexpr unsigned kSeeds = 24;
    constexpr int kNodes = 25, kSteps = 60;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        // The engine's sequence for a seed is fixed by the standard, but the distribution's is up
        // to the library, so a failing seed repeats exactly with the same standard library.
        std::mt19937 rng(seed);
        auto real = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
        // n must not be 0, or the remainder divides by zero. The callers pass fixed numbers, sizes
        // of lists that are not empty, or a child count that is at least 1.
        auto pick = [&](std::size_t n) { return std::size_t(rng() % n); };
        auto color = [&] { return std::uint32_t(rng() & 0xFFFFFF); };
        auto stage = std::make_shared<Stage>(160, 120);
        stage->color = 0x203040;
        stage->setContentScale(seed % 3 == 0 ? 1.5 : seed % 3 == 1 ? 2 : 1);
        std::vector<std::shared_ptr<DisplayObject>> nodes;
        // The first holder stands on the stage and is not put into nodes, so no change below can
        // hide, move or remove it, and the tree keeps its root.
        std::vector<std::shared_ptr<Sprite>> holders{std::make_shared<Sprite>()};
        stage->addChild(holders[0]);
        auto leaf = [&]() -> std::shared_ptr<DisplayObject> {
            switch (pick(4)) {
            case 0: {
                auto s = square(color(), 0, 0, real(4, 40), real(0.3, 1));
                if (pick(2)) s->graphics().lineStyle(real(0, 4), color()), s->graphics().drawCircle(10, 10, real(2, 15));
                return s;
            }
            case 1: {
                auto bd = BitmapData::create(8 + int(pick(30)), 8 + int(pick(30)), pick(2), 0xFF000000 | color());
                for (int i = 0; i < 20; ++i)
                    bd->setPixel32(int(pick(std::size_t(bd->width()))), int(pick(std::size_t(bd->height()))), rng());
                return std::make_shared<Bitmap>(bd, pick(2));
            }
            case 2: return label(pick(2) ? "Bot 2" : "<b>Turn</b> 12", 0, 0);
            default: {
                auto sp = std::make_shared<Sprite>();
                sp->graphics().beginFill(color());
                sp->graphics().drawCircle(0, 0, real(3, 12));
                return sp;
            }
            }
        };
        auto place = [&](std::shared_ptr<DisplayObject> n) {
            n->x = real(-10, 150), n->y = real(-10, 110);
            holders[pick(holders.size())]->addChild(n);
            // A new holder is already in holders when it is placed, so it may be picked as its own
            // parent. A node that ends up without a parent is left out of nodes.
            if (n->hasParent()) nodes.push_back(n);
        };
        for (int i = 0; i < kNodes; ++i) {
            if (pick(4) == 0) {
                holders.push_back(std::make_shared<Sprite>());
                place(holders.back());
            } else {
                place(leaf());
            }
        }
        // These two renderers live through the whole run of 60 steps, so anything they keep
        // wrongly from one frame can show up in a later one. They differ in the draw list alone.
        Renderer regions, tree;
        regions.setDirtyRegions(true);
        tree.setDirtyRegions(true);
        tree.setDrawList(false);
        regions.renderStage(*stage);
        tree.renderStage(*stage);
        for (int step = 0; step < kSteps; ++step) {
            const auto n = nodes[pick(nodes.size())];
            auto* bitmap = dynamic_cast<Bitmap*>(n.get());
            // The kind of change is picked without regard to the node, so a text change picked for
            // a bitmap does nothing. That is why the result of renderStage is not checked below: a
            // step may leave nothing to draw.
            const std::size_t change = pick(20);
            switch (change) {
            case 0: n->x += real(-20, 20); break;
            case 1: n->y += std::round(real(-20, 20)); break;
            case 2: n->scaleX = n->scaleY = real(0.3, 2); break;
            case 3: n->setRotation(real(-90, 90)); break;
            case 4: n->alpha = pick(3) ? real(0.2, 1) : 1; break;
            case 5: n->visible = !n->visible; break;
            case 6: {
                auto h = holders[pick(holders.size())];
                // The index may equal the number of children, which puts the node after the last
                // one. The holder may also be the node's present parent, the node itself or one
                // below it.
                h->addChildAt(n, int(pick(std::size_t(h->numChildren() + 1))));
                break;
            }
            case 7: n->colorTransform = pick(2) ? ColorTransform::tint(color(), real(0, 1)) : ColorTransform{}; break;
            case 8: {
                GlowFilter glow;
                glow.color = color();
                n->setFilters(pick(2) ? std::vector<Filter>{glow} : std::vector<Filter>{});
                break;
            }
            case 9: n->setCacheAsBitmap(!n->cacheAsBitmap()); break;
            case 10: n->setMask(pick(2) ? nodes[pick(nodes.size())] : nullptr); break;
            case 11:
                if (bitmap) bitmap->bitmapData()->fillRect({real(0, 10), real(0, 10), 5, 5}, rng());
                break;
            case 12:
                if (bitmap) bitmap->pixelSnapping = !bitmap->pixelSnapping;
                break;
            case 13:
                if (bitmap) bitmap->setSmoothing(!bitmap->smoothing());
                break;
            case 14:
                if (auto* t = dynamic_cast<TextField*>(n.get())) {
                    t->setText(std::to_string(pick(1000)));
                    t->background = pick(2);
                }
                break;
            case 15:
                if (auto* sh = dynamic_cast<Shape*>(n.get())) {
                    sh->graphics().clear();
                    sh->graphics().beginFill(color());
                    sh->graphics().drawRect(0, 0, real(2, 30), real(2, 30));
                }
                break;
            case 16:
                // A node with a parent counts among its children, so pick gets at least 1.
                if (auto* p = n->parent(); p && p != stage.get())
                    p->setChildIndex(n.get(), int(pick(std::size_t(p->numChildren()))));
                break;
            // The node stays in nodes, so a later step can still change it off the stage or put it
            // back with addChildAt.
            case 17: n->removeFromParent(); break;
            case 18: place(leaf()); break;
            default:
                if (bitmap) bitmap->setBitmapData(BitmapData::create(10, 10, true, rng()));
                break;
            }
            regions.renderStage(*stage);
            tree.renderStage(*stage);
            Renderer whole;
            whole.renderStage(*stage);
            ASSERT_EQ(difference(regions.frame(), whole.frame()), "")
                << "seed " << seed << ", step " << step << ": change " << change << " of " << n->describe();
            // The comparison above has already stopped the test if the regions frame is wrong, so
            // a failure here points to the renderer that walks the tree.
            ASSERT_EQ(difference(regions.frame(), tree.frame()), "")
                << "seed " << seed << ", step " << step << ": change " << change << " of " << n->describe();
        }
    }
}

// Particles that turn in steps, spinning, growing, fading and drifting by fractions of a pixel
// over a busy board, drawn by regions, give the frames a whole redraw gives; they are painted
// at whole pixels, so a region need not grow to hold them whole.
TEST(DirtyRegions, ParticlesTurningInStepsDrawnByRegionsEqualAWholeRedraw) {
    for (const double scale : {1.0, 1.5}) {
        auto stage = std::make_shared<Stage>(320, 240);
        stage->color = 0x102030;
        stage->setContentScale(scale);
        auto board = std::make_shared<Bitmap>(checker(300, 220, true), true);  // resampled once when scaled
        board->x = 10, board->y = 10;
        stage->addChild(board);
        auto art = BitmapData::create(30, 30, true, 0);
        art->fillRect({5, 5, 20, 20}, 0xFFE08020);
        art->fillRect({10, 10, 10, 10}, 0x80FFFFFF);
        std::vector<std::shared_ptr<Sprite>> holders;
        std::vector<std::shared_ptr<Bitmap>> pieces;
        for (int i = 0; i < 7; ++i) {
            auto holder = std::make_shared<Sprite>();
            auto piece = std::make_shared<Bitmap>(art, true);
            piece->setTurnsInSteps(true);
            // Half of 30, so the picture's centre sits on the holder's origin, and turning or
            // scaling the holder keeps the particle in its place.
            piece->x = -15, piece->y = -15;
            holder->addChild(piece);
            pieces.push_back(piece);
            holder->x = 40 + 37.3 * i, holder->y = 60 + 13.1 * i;
            stage->addChild(holder);
            holders.push_back(holder);
        }
        Renderer regions;
        regions.setDirtyRegions(true);
        regions.renderStage(*stage);
        int partial = 0;
        for (int frame = 0; frame < 40; ++frame) {
            for (std::size_t i = 0; i < holders.size(); ++i) {
                auto& h = *holders[i];
                // By i % 3 the sideways drift is -0.4, -0.03 or 0.34 a frame. The turn goes from
                // -9 degrees for particle 0 to 13.2 for particle 6, the scale swings between 0.3
                // and 1.3, and the even particles fade from 1 to 0.22 by frame 39 while the odd
                // ones stay opaque, so a frame mixes many different changes.
                h.x += 0.37 * double(i % 3) - 0.4;
                h.y -= 0.61;
                h.setRotation(h.rotation() + 3.7 * double(i) - 9);
                h.scaleX = h.scaleY = 0.8 + 0.5 * std::sin(0.3 * frame + double(i));
                pieces[i]->alpha = i % 2 ? 1 : 1 - 0.02 * frame;
            }
            if (regions.renderStage(*stage) && !regions.lastFrameWhole()) ++partial;
            Renderer whole;
            whole.setDirtyRegions(false);
            whole.renderStage(*stage);
            ASSERT_EQ(difference(regions.frame(), whole.frame()), "") << "scale " << scale << ", frame " << frame;
        }
        // At least 31 of the 40 frames must be drawn by regions; without this the test would also
        // pass if each frame were redrawn whole.
        EXPECT_GT(partial, 30) << "drawn by regions";
        // One particle turned a little: only around it is drawn again.
        holders[3]->setRotation(holders[3]->rotation() + 5);
        ASSERT_TRUE(regions.renderStage(*stage));
        const Rectangle around = holders[3]->getBounds(stage.get());
        // getBounds gives stage units and the regions are counted in output pixels, so the area is
        // multiplied by the scale twice, 2.25 at 1.5. The 16 added to width and height leaves a
        // margin of 8 around the particle.
        EXPECT_LT(totalArea(regions.lastRedrawn()), std::int64_t((around.width + 16) * (around.height + 16) * scale * scale));
    }
}

namespace {
// Where the pieces of a small board stand; a scene is built from it afresh, or changed to it.
struct Layout {
    double boardX = 10, boardY = 8, boardScale = 1;
    double innerX = 60, innerY = 40, innerRotation = 0;
    double discScale = 1;
    double chipX = 100, chipY = 30;
    bool chipShown = true, chipInInner = false;
    double panelAlpha = 1;
    double squareX = 170;
    bool innerTinted = false;
};

struct LaidOut {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(240, 180);
    std::shared_ptr<Sprite> board = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> inner = std::make_shared<Sprite>();
    // The leading colons are needed: inside the struct the plain name means this member, not the
    // function that draws the disc.
    std::shared_ptr<Shape> disc = ::disc(0xC03020, 15, 15, 12);
    std::shared_ptr<Bitmap> chip = std::make_shared<Bitmap>(checker(26, 18, false), true);
    std::shared_ptr<TextField> text = label("<b>Bot 3</b> waits", 20, 110);
    std::shared_ptr<Sprite> panel = std::make_shared<Sprite>();
    std::shared_ptr<Shape> square = ::square(0xE0C040, 170, 120, 30);

    // Builds the parts that do not depend on the layout and leaves the rest to apply, which also
    // puts the chip into its first holder. A fresh scene and a changed one thus go through the
    // same code.
    explicit LaidOut(const Layout& l, double contentScale) {
        stage->color = 0x182028;
        stage->setContentScale(contentScale);
        panel->graphics().beginFill(0x303060, 0.9);
        panel->graphics().drawRect(150, 100, 80, 70);
        panel->addChild(square);
        chip->scaleX = chip->scaleY = 1.3;
        inner->addChild(disc);
        board->addChild(inner);
        board->addChild(text);
        stage->addChild(board);
        stage->addChild(panel);
        apply(l);
    }
    // Sets something for each field of the layout, so the result does not depend on the state
    // before. A field added to Layout must be applied here too, or the live and the fresh scene
    // would both ignore it and a step that sets it would show no change.
    void apply(const Layout& l) {
        board->x = l.boardX, board->y = l.boardY, board->scaleX = board->scaleY = l.boardScale;
        inner->x = l.innerX, inner->y = l.innerY;
        inner->setRotation(l.innerRotation);
        disc->scaleX = disc->scaleY = l.discScale;
        chip->x = l.chipX, chip->y = l.chipY, chip->visible = l.chipShown;
        DisplayObjectContainer& chipHolder = l.chipInInner ? static_cast<DisplayObjectContainer&>(*inner) : *board;
        // addChild puts the chip after the other children. Since nothing else is added later, it
        // ends up last in its holder both when moved there and when built there, so the drawing
        // order of the two scenes agrees. The check leaves the tree alone when the holder is the
        // same.
        if (chip->parent() != &chipHolder) chipHolder.addChild(chip);
        panel->alpha = l.panelAlpha;
        square->x = l.squareX;
        inner->colorTransform = l.innerTinted ? ColorTransform::tint(0x40A0FF, 0.4) : ColorTransform{};
    }
};
}  // namespace

// Whatever the renderer keeps of a node from one frame to the next (where the frame's walk
// found it, what it is, its pictures) must follow every change made after a frame: each frame
// drawn by regions equals a whole redraw of the same scene built afresh, which shares nothing
// with it, and a whole redraw of the changed tree.
TEST(DirtyRegions, ChangesAfterAFrameMatchTheSameSceneBuiltAfresh) {
    // A step edits the layout, not the scene, so one description can both change the live scene
    // and build the fresh one. The edits add up over the list.
    struct Step {
        const char* what;
        std::function<void(Layout&)> change;
    };
    const std::vector<Step> steps = {
        {"move the board", [](Layout& l) { l.boardX += 7.5, l.boardY -= 3; }},
        {"scale the board", [](Layout& l) { l.boardScale = 1.3; }},
        {"move and turn a sprite inside it", [](Layout& l) { l.innerX -= 12, l.innerRotation = 25; }},
        {"scale a shape in the turned sprite", [](Layout& l) { l.discScale = 0.7; }},
        {"hide a bitmap", [](Layout& l) { l.chipShown = false; }},
        {"show it elsewhere", [](Layout& l) { l.chipShown = true, l.chipX = 70, l.chipY = 90; }},
        {"move it into the turned sprite", [](Layout& l) { l.chipInInner = true; }},
        {"fade the panel (a group)", [](Layout& l) { l.panelAlpha = 0.5; }},
        {"tint the turned sprite (one picture)", [](Layout& l) { l.innerTinted = true; }},
        {"move the board under the tinted sprite", [](Layout& l) { l.boardX -= 20, l.boardScale = 0.9; }},
        {"move the bitmap inside the tinted sprite", [](Layout& l) { l.chipX += 25, l.chipY -= 10; }},
        {"untint and turn it back", [](Layout& l) { l.innerTinted = false, l.innerRotation = 0; }},
        {"move the bitmap back onto the board", [](Layout& l) { l.chipInInner = false, l.chipX = 120; }},
        {"move the square in the faded panel", [](Layout& l) { l.squareX = 120; }},
        {"show the panel whole", [](Layout& l) { l.panelAlpha = 1; }},
    };
    for (const bool noted : {true, false})
        for (const double scale : {1.0, 1.5}) {
            SCOPED_TRACE(std::string(noted ? "noted walk" : "walk as it was") + ", scale " + std::to_string(scale));
            Layout layout;
            LaidOut live(layout, scale);
            Renderer regions;
            regions.setDirtyRegions(true);
            regions.setNotedWalk(noted);
            regions.renderStage(*live.stage);
            int partial = 0;
            for (const auto& step : steps) {
                SCOPED_TRACE(step.what);
                step.change(layout);
                live.apply(layout);
                ASSERT_TRUE(regions.renderStage(*live.stage));
                partial += !regions.lastFrameWhole();
                LaidOut fresh(layout, scale);
                Renderer afresh;
                afresh.setDirtyRegions(false);
                afresh.setDrawList(false);
                afresh.renderStage(*fresh.stage);
                EXPECT_EQ(difference(regions.frame(), afresh.frame()), "");
                Renderer whole;
                whole.setDirtyRegions(false);
                whole.renderStage(*live.stage);
                EXPECT_EQ(difference(regions.frame(), whole.frame()), "");
            }
            // With 15 steps, at least 7 frames must be drawn by regions, or the comparisons would
            // say little about them.
            EXPECT_GT(partial, 6) << "most changes are drawn by regions";
        }
}

// A frame first asks memory for what the last frame's walk read, nodes since destroyed among
// them (their memory freed, some of it taken by new nodes), those inside faded and cached boxes
// too, which only the signatures read: it only asks, reads nothing there (the sanitized build
// would see it), and draws what a renderer that does not read ahead draws.
TEST(DirtyRegions, ReadingAheadOverDestroyedNodesDrawsTheSameFrames) {
    auto stage = std::make_shared<Stage>(240, 160);
    stage->color = 0x203040;
    auto holder = std::make_shared<Sprite>();
    stage->addChild(holder);
    auto fill = [&](int round) {
        for (int i = 0; i < 40; ++i) {
            auto box = std::make_shared<Sprite>();
            // i % 4 sets the red part to 0, 0x40, 0x80 or 0xC0 and the round sets green and blue.
            // In round 3 that adds 0x90F0, which stays below the red part, so squares of different
            // rounds differ in colour and one left over from an earlier round would show.
            box->addChild(square(0x400000u * std::uint32_t(i % 4) + 0x3050u * std::uint32_t(round), 0, 0, 10 + i % 7));
            box->addChild(std::make_shared<Bitmap>(checker(12, 12, i % 2 == 0)));
            if (i % 5 == 0) box->addChild(label("n" + std::to_string(i), 2, 2));
            // The remainders keep the boxes' corners on the stage, and the shift by round puts new
            // boxes in other places than the old ones. For i = 10 in round 1 that is 381 % 220 =
            // 161 and 237 % 140 = 97.
            box->x = (i * 37 + round * 11) % 220, box->y = (i * 23 + round * 7) % 140;
            if (i % 6 == 2) box->alpha = 0.6;  // a group
            if (i % 6 == 4) box->setCacheAsBitmap(true);
            holder->addChild(box);
        }
    };
    Renderer ahead, asItWas;
    ahead.setDirtyRegions(true);
    asItWas.setDirtyRegions(true);
    asItWas.setReadAhead(false);
    // In round 0 there is nothing to remove; rounds 1 to 3 are the ones that read ahead over
    // destroyed nodes.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        holder->removeChildren();  // the last round's nodes are destroyed here
        fill(round);
        ASSERT_TRUE(ahead.renderStage(*stage));
        ASSERT_TRUE(asItWas.renderStage(*stage));
        EXPECT_EQ(difference(ahead.frame(), asItWas.frame()), "");
        Renderer whole;
        whole.setDirtyRegions(false);
        whole.renderStage(*stage);
        EXPECT_EQ(difference(ahead.frame(), whole.frame()), "");
    }
}

// The walk tells nodes apart by their kind: each kind of node says what it is as its class does.
TEST(DirtyRegions, EveryKindOfNodeSaysWhatItIs) {
    // Stage and MovieClip carry the kind of the class they build on, Container and Sprite: the
    // kind tells what a node can be treated as, not its exact class.
    const std::vector<std::pair<std::shared_ptr<DisplayObject>, NodeKind>> nodes = {
        {std::make_shared<DisplayObject>(), NodeKind::Plain},
        {std::make_shared<DisplayObjectContainer>(), NodeKind::Container},
        {std::make_shared<Stage>(10, 10), NodeKind::Container},
        {std::make_shared<Sprite>(), NodeKind::Sprite},
        {std::make_shared<MovieClip>(), NodeKind::Sprite},
        {std::make_shared<Shape>(), NodeKind::Shape},
        {std::make_shared<Bitmap>(), NodeKind::Bitmap},
        {std::make_shared<TextField>(), NodeKind::TextField},
    };
    for (const auto& [node, kind] : nodes) {
        SCOPED_TRACE(node->describe());
        EXPECT_EQ(node->kind(), kind);
        EXPECT_EQ(node->isContainer(), dynamic_cast<DisplayObjectContainer*>(node.get()) != nullptr);
        // Compared both ways: a node with this kind must be of the class, and a node of the class
        // must have this kind, so a cast chosen by the kind alone finds the right type.
        EXPECT_EQ(kind == NodeKind::Sprite, dynamic_cast<Sprite*>(node.get()) != nullptr);
        EXPECT_EQ(kind == NodeKind::Shape, dynamic_cast<Shape*>(node.get()) != nullptr);
        EXPECT_EQ(kind == NodeKind::Bitmap, dynamic_cast<Bitmap*>(node.get()) != nullptr);
        EXPECT_EQ(kind == NodeKind::TextField, dynamic_cast<TextField*>(node.get()) != nullptr);
    }
}

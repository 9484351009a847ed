/*
 * Drives a 13 by 11 board through its life: reading layout strings, placing and moving pieces,
 * sizing and drawing, the selection overlay, click routing and release. A position is recorded
 * twice, in the board's cell and in the piece's own coordinates, so many checks read both and
 * expect them to agree or, after a replacement or removal, to differ in a fixed way. Layout
 * characters fill the cells row by row from the left. Drawing needs a loaded map and a stage of
 * some size; until then the board stays dirty.
 */
#include "vx/VX_Grid.hpp"

#include <gtest/gtest.h>

#include "platform/core/Trace.hpp"
#include "platform/display/Stage.hpp"
#include "vx/support/BoardFixtures.hpp"
#include "vx/gridObjects/VX_StartZone.hpp"
#include "vx/gridObjects/VX_WallBlock.hpp"

namespace {

// Players count from 1 and slots from 0, so position 0 would index before the first player. The
// reference stays good only while the grid keeps that marker.
const VX_StartZone& marker(const VX_Grid& grid, int position, int slot) {
    return *grid.startZones()[position - 1][slot];
}

// Reads the piece's own coordinates, not the board's cells; (-1, -1) stands for a piece that is
// off the board.
Cell at(const VX_GridObject& piece) { return {piece.gX(), piece.gY()}; }

// Adds one for each of the 13 * 11 = 143 cells that holds something, so start markers count just
// as walls and units do.
int countPieces(const VX_Grid& grid) {
    int n = 0;
    for (int x = 0; x < 13; ++x)
        for (int y = 0; y < 11; ++y) n += grid.getGamePiece(x, y) != nullptr;
    return n;
}

}  // namespace

TEST(VX_GridLayout, EmptyLayoutGivesEmptyBoard) {
    VX_Grid grid;
    grid.loadMap("ice", std::string(143, 'O'));
    EXPECT_TRUE(grid.isLayoutValid());
    EXPECT_EQ(countPieces(grid), 0);
    // The markers of all eight players exist even when the layout names none of them; they wait at
    // (-1, -1).
    for (int p = 1; p <= 8; ++p)
        for (int s = 0; s < 3; ++s) EXPECT_EQ(at(marker(grid, p, s)), Cell(-1, -1));
}

TEST(VX_GridLayout, StartZoneCellsTakeTwoCharacters) {
    VX_Grid grid;
    // Row 0: markers 10 and 11, ten O, marker 12; row 1 begins at the 17th character with a wall.
    grid.loadMap("ash", "1011" + std::string(10, 'O') + "12" + "X" + std::string(129, 'O'));
    // Each start zone costs one character more than its cell: 4 + 10 + 2 + 1 + 129 = 146
    // characters fill 143 cells, so the layout is complete.
    EXPECT_TRUE(grid.isLayoutValid()) << grid.layoutProblem();
    EXPECT_EQ(at(marker(grid, 1, 0)), Cell(0, 0));
    EXPECT_EQ(at(marker(grid, 1, 1)), Cell(1, 0));
    EXPECT_EQ(at(marker(grid, 1, 2)), Cell(12, 0));
    EXPECT_EQ(grid.getGamePiece(0, 0)->occupied(), 10);
    EXPECT_EQ(grid.getGamePiece(12, 0)->occupied(), 12);
    // The column comes first in getGamePiece, so (0, 1) is the first cell of the second row.
    EXPECT_NE(std::dynamic_pointer_cast<VX_WallBlock>(grid.getGamePiece(0, 1)), nullptr);
    EXPECT_EQ(countPieces(grid), 4);
    EXPECT_EQ(marker(grid, 1, 0).parent(), grid.getLayer("markersLayer"));
    // Markers are placed in unscaled layer units of 64 to a square; fitting to the screen is left
    // to the layer's scale.
    EXPECT_EQ(marker(grid, 1, 2).x, 12 * 64);
}

TEST(VX_GridLayout, MarkerCodesAndNumbers) {
    VX_Grid grid;
    for (int p = 1; p <= 8; ++p)
        for (int s = 0; s < 3; ++s) {
            // The code is the player's digit followed by the slot's, for instance 31 for player 3,
            // slot 1. No map is loaded here, so the codes belong to the markers from the start.
            EXPECT_EQ(marker(grid, p, s).occupied(), 10 * p + s);
            EXPECT_EQ(marker(grid, p, s).zoneNumber(), std::to_string(p));
        }
    EXPECT_EQ(marker(grid, 3, 0).startZoneSkinName, "VX_Guard1Start");
    EXPECT_EQ(marker(grid, 3, 1).startZoneSkinName, "VX_MageStart");
    EXPECT_EQ(marker(grid, 3, 2).startZoneSkinName, "VX_Guard2Start");
}

TEST(VX_GridLayout, RepeatedZoneKeepsTheLaterCell) {
    platform::TraceCapture trace;
    VX_Grid grid;
    // The cells add up to 1 + 1 + 1 + 140 = 143, so the repeated zone alone makes this layout
    // invalid.
    grid.loadMap("ash", "11O11" + std::string(140, 'O'));
    EXPECT_EQ(at(marker(grid, 1, 1)), Cell(2, 0));
    // There is one marker per code, so its first cell has to be emptied when it moves on;
    // otherwise the same marker would stand in two cells.
    EXPECT_EQ(grid.getGamePiece(0, 0), nullptr);
    EXPECT_FALSE(grid.getSpace(0, 0)->isWallBlock);
    EXPECT_FALSE(grid.isLayoutValid());
}

TEST(VX_GridLayout, DamagedLayoutsReadSafely) {
    struct Case {
        const char* name;
        std::string layout;
        int pieces;
        bool valid;
    };
    // Damage costs validity but not the readable rest: "XX" still gives its two walls, and "x09X"
    // reads as four cells of which only the last holds a wall. The 37 names a slot outside 0 to 2
    // and so places nothing.
    const Case cases[] = {
        {"exact", std::string(143, 'O'), 0, true},
        {"lower-case x, 0 and 9 are empty cells of one character", "x09X" + std::string(139, 'O'), 1, false},
        {"ends early", "XX", 2, false},
        {"empty", "", 0, false},
        {"extra characters ignored", std::string(143, 'O') + "XXXX", 0, false},
        {"lone start digit at the end", std::string(142, 'O') + "3", 0, false},
        {"start digit with a bad slot", "37" + std::string(142, 'O'), 0, false},
        {"eight players", [] {
             std::string s;
             for (int p = 1; p <= 8; ++p)
                 for (int slot = 0; slot < 3; ++slot) s += std::to_string(p) + std::to_string(slot);
             // The 24 zones take 48 characters but only 24 cells, which leaves 143 - 24 = 119
             // empty ones to write.
             return s + std::string(143 - 24, 'O');
         }(), 24, true},
    };
    for (const Case& c : cases) {
        // The capture has to exist before the load, since the report of a damaged layout is made
        // during it.
        platform::TraceCapture trace;
        VX_Grid grid;
        grid.loadMap("ice", c.layout);
        EXPECT_EQ(countPieces(grid), c.pieces) << c.name;
        EXPECT_EQ(grid.isLayoutValid(), c.valid) << c.name << ": " << grid.layoutProblem();
        EXPECT_EQ(trace.contains("damaged map layout"), !c.valid) << c.name;
    }
    platform::TraceCapture quiet;
    VX_Grid shifted;
    shifted.loadMap("ice", "x09X" + std::string(139, 'O'));
    // Had "09" been taken as a pair like a start zone, the wall would have landed at column 2.
    EXPECT_NE(shifted.getGamePiece(3, 0), nullptr);  // the X is the fourth cell
}

TEST(VX_GridLayout, LoadingAgainClearsTheBoard) {
    VX_Grid grid;
    grid.loadMap("ash", "X10" + std::string(141, 'O'));
    // The second layout has neither the wall nor the zone of the first, so whatever is still found
    // afterwards was left over.
    grid.loadMap("ash", "O" + std::string(142, 'O'));
    EXPECT_EQ(countPieces(grid), 0);
    EXPECT_FALSE(grid.getSpace(0, 0)->isWallBlock);
    EXPECT_EQ(at(marker(grid, 1, 0)), Cell(-1, -1));
}

TEST(VX_GridLayout, RemovingMarkersKeepsTheirCoordinates) {
    VX_Grid grid;
    // Three zones and ten O fill row 0, so 20 and 21 open row 1 at (0, 1) and (1, 1); the 127 O
    // then leave the last cell, (12, 10), for 22.
    grid.loadMap("ash", "101112" + std::string(10, 'O') + "2021" + std::string(127, 'O') + "22");
    EXPECT_TRUE(grid.isLayoutValid()) << grid.layoutProblem();
    // The argument names the player whose markers stay: player 1 keeps (0, 0) while player 2 loses
    // (0, 1). Without an argument all markers go.
    grid.removeStartZoneMarkers(1);
    EXPECT_NE(grid.getGamePiece(0, 0), nullptr);
    EXPECT_EQ(grid.getGamePiece(0, 1), nullptr);
    grid.removeStartZoneMarkers();
    EXPECT_EQ(countPieces(grid), 0);
    // Removal empties the cells and detaches the markers from their layer, but the markers still
    // know where their zones were.
    EXPECT_EQ(at(marker(grid, 1, 2)), Cell(2, 0));
    EXPECT_EQ(at(marker(grid, 2, 1)), Cell(1, 1));
    EXPECT_FALSE(marker(grid, 1, 0).hasParent());
    // Clearing resets the coordinates of what it finds on the board. Markers taken off earlier are
    // not found and keep theirs, while the marker loaded again below is found and goes back to
    // (-1, -1).
    grid.clearGrid();
    EXPECT_EQ(at(marker(grid, 1, 2)), Cell(2, 0));  // not on the board any more
    grid.loadMap("ash", "10" + std::string(142, 'O'));
    grid.clearGrid();
    EXPECT_EQ(at(marker(grid, 1, 0)), Cell(-1, -1));
}

TEST(VX_GridPieces, QueriesOffTheBoardGiveNone) {
    VX_Grid grid;
    // One step past each of the four edges; the last real square is (12, 10).
    for (Cell c : {Cell{-1, 0}, Cell{13, 0}, Cell{0, 11}, Cell{0, -1}}) {
        EXPECT_EQ(grid.getSpace(c.first, c.second), nullptr);
        EXPECT_EQ(grid.getGamePiece(c.first, c.second), nullptr);
    }
    EXPECT_NE(grid.getSpace(12, 10), nullptr);
    auto unit = putUnit(grid, 1, 4, 7);
    EXPECT_TRUE(VX_Grid::isSameCoord(*unit, *grid.getSpace(4, 7)));
    // The swapped pair catches a comparison that mixes up columns and rows.
    EXPECT_FALSE(VX_Grid::isSameCoord(*unit, *grid.getSpace(7, 4)));
}

TEST(VX_GridPieces, MovingOntoAnOccupiedCellReplacesIt) {
    VX_Grid grid;
    auto a = putUnit(grid, 1, 2, 2);
    auto b = putUnit(grid, 2, 3, 3);
    grid.changeGridPosition(a, 3, 3);
    EXPECT_EQ(grid.getGamePiece(3, 3), a);
    EXPECT_EQ(grid.getGamePiece(2, 2), nullptr);
    // The replaced piece is not told: it keeps (3, 3) although the cell now holds the other one.
    // Removal therefore has to check who stands in the cell before emptying it.
    EXPECT_EQ(at(*b), Cell(3, 3));
    // Taking the replaced piece off leaves the piece that now stands there.
    grid.removeFromGrid(b);
    EXPECT_EQ(grid.getGamePiece(3, 3), a);
    EXPECT_EQ(at(*b), Cell(-1, -1));
    grid.removeFromGrid(a);
    EXPECT_EQ(grid.getGamePiece(3, 3), nullptr);
    // Cells off the board are refused.
    platform::TraceCapture trace;
    grid.changeGridPosition(a, 13, 0);
    EXPECT_TRUE(trace.contains("off the board"));
    EXPECT_EQ(at(*a), Cell(-1, -1));
}

TEST(VX_GridPieces, PlacingDisplayObjectsOnSquares) {
    VX_Grid grid;
    // This piece is never put on the grid; only its coordinates are used to find the square.
    auto piece = std::make_shared<VX_GridObject>(3, 2);
    auto art = std::make_shared<platform::DisplayObjectContainer>();
    // The target goes to the square's top left corner: 3 * 64 = 192 and 2 * 64 = 128.
    grid.placeTargetOnSpace(*art, *piece, "indicatorLayer");
    EXPECT_EQ(art->x, 192);
    EXPECT_EQ(art->y, 128);
    EXPECT_EQ(art->parent(), grid.getLayer("indicatorLayer"));
    // Centring adds half a square, 32, to both values, and without a layer name the object moves
    // to the animations layer.
    grid.centerToSpace(*art, *piece);
    EXPECT_EQ(art->x, 224);
    EXPECT_EQ(art->y, 160);
    EXPECT_EQ(art->parent(), grid.getLayer("animationsLayer"));
    grid.placeTargetOnSpace(*art, *piece, "noSuchLayer");  // unknown names are ignored
    EXPECT_EQ(art->parent(), grid.getLayer("animationsLayer"));
}

TEST(VX_GridPieces, LayersInOrder) {
    VX_Grid grid;
    ASSERT_EQ(grid.numChildren(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_NE(grid.getLayer(VX_Grid::LAYER_NAMES[i]), nullptr);
    EXPECT_EQ(grid.getChildAt(0)->name, "VX_GridLines");
    EXPECT_EQ(grid.getChildAt(1)->name, "VX_WallsLayer");
    // The child "VX_WallsLayer" and the layer "wallsLayer" are two objects, so a child's name
    // cannot stand in for getLayer or wallsLayer.
    EXPECT_EQ(grid.wallsLayer()->name, "wallsLayer");
    EXPECT_EQ(grid.getChildAt(6).get(), grid.getLayer("tutorialLayer"));
}

TEST(VX_GridSizing, ConfigureGridExamples) {
    // The scale is minSize / 64, as in 44 / 64 = 0.6875. The offset centres 13 squares in the
    // board's own width: (620 - 13 * 40) / 2 = 50. When the squares need more than the area gives,
    // the whole grid shrinks, as in 520 / (13 * 64) = 0.625, and the background grows to match:
    // 520 / 0.625 = 832. In the tiny case 9 / 130 would be about 0.07, but the own scale stops at
    // 0.1, hence a width of 100 / 0.1 = 1000.
    struct Case {
        int minSize;
        const char* align;
        int aw, ah, sw, sh;
        double scale;
        int xOff;
        double ownScale;
        int bgSquare, bgW, bgH;
    };
    const Case cases[] = {
        {44, "left", 572, 484, 572, 484, 0.6875, 0, 1, 44, 572, 484},     // map editor
        {21, "left", 273, 231, 273, 231, 21.0 / 64, 0, 1, 21, 273, 231},  // lobby preview
        {64, "left", 520, 440, 520, 440, 1, 0, 0.625, 64, 832, 704},      // shrunk
        {40, "center", 520, 440, 620, 440, 0.625, 50, 1, 40, 620, 440},
        {10, "center", 9, 9, 100, 100, 10.0 / 64, 435, 0.1, 10, 1000, 1000},  // tiny area stays finite
    };
    for (const Case& c : cases) {
        // The stage comes first because the redraw that clears the dirty flag needs one.
        auto stage = std::make_shared<platform::Stage>(c.sw, c.sh);
        auto board = std::make_shared<VX_Grid>();
        VX_Grid& grid = *board;
        stage->addChild(board);
        grid.configureGrid(c.minSize, c.align, c.aw, c.ah, c.sw, c.sh);
        EXPECT_TRUE(grid.dirty());  // no map yet: the redraw waits
        grid.loadMap("ice", std::string(143, 'O'));
        EXPECT_FALSE(grid.dirty());
        EXPECT_DOUBLE_EQ(grid.gridScale(), c.scale) << c.minSize;
        EXPECT_EQ(grid.xOffSet, c.xOff) << c.minSize;
        EXPECT_DOUBLE_EQ(grid.scaleX, c.ownScale) << c.minSize;
        EXPECT_EQ(grid.tileset().spaceSize(), c.bgSquare);
        EXPECT_EQ(grid.tileset().screenWidth(), c.bgW);
        EXPECT_EQ(grid.tileset().screenHeight(), c.bgH);
        auto* markers = grid.getLayer("markersLayer");
        EXPECT_DOUBLE_EQ(markers->scaleX, c.scale);
        // The offset sits on the layers, not on the grid itself.
        EXPECT_EQ(markers->x, c.xOff);
    }
    VX_Grid editor;
    editor.configureGrid(44, "left", 572, 484, 572, 484);
    // The largest square that fits is known without a stage or a map: 572 / 13 and 484 / 11 both
    // give 44.
    EXPECT_EQ(editor.largestSpaceSize(), 44);
}

TEST(VX_GridSizing, RedrawWaitsForTheStage) {
    auto grid = boardWithWalls({});
    EXPECT_TRUE(grid->dirty());
    EXPECT_EQ(grid->renderCount(), 0);
    auto stage = std::make_shared<platform::Stage>(0, 0);
    stage->addChild(grid);  // a stage of no size does not draw either
    EXPECT_EQ(grid->renderCount(), 0);
    // Taken off before the resize, so the one render counted below comes from being added to a
    // stage that has a size.
    grid->removeFromParent();
    stage->setSize(800, 480);
    stage->addChild(grid);
    EXPECT_EQ(grid->renderCount(), 1);
    EXPECT_FALSE(grid->dirty());
}

TEST(VX_GridSizing, RenderTakesGridLinesAndBakedWallsIntoTheBackground) {
    auto stage = std::make_shared<platform::Stage>(800, 480);
    auto grid = boardWithWalls({{2, 2}});
    stage->addChild(grid);
    auto* walls = grid->wallsLayer();
    EXPECT_EQ(grid->renderCount(), 1);
    // After a render the background bitmap is the lowest child and the separate grid lines are
    // gone, as they are now part of the picture.
    EXPECT_EQ(grid->getChildAt(0), grid->tilesetGridBM());
    EXPECT_EQ(grid->getChildByName("VX_GridLines"), nullptr);
    EXPECT_NE(grid->getChildByName("VX_WallsLayer"), nullptr);  // live walls before baking
    EXPECT_TRUE(grid->contains(walls));
    // This call bakes the walls, so their live layer leaves the tree; keeping it would show each
    // wall twice.
    grid->drawTilesetBG();
    EXPECT_EQ(grid->renderCount(), 2);
    EXPECT_TRUE(grid->isBitmapDrawn());
    EXPECT_FALSE(grid->contains(walls));
    // A later wall stays out of the picture until the walls are baked again.
    auto wall = VX_WallBlock::create(grid.get(), 5, 5);
    EXPECT_FALSE(grid->contains(wall->wallSkin.get()));
    // Making a wall does not trigger a render; the caller has to ask for one.
    EXPECT_EQ(grid->renderCount(), 2);
    grid->drawTilesetBG();
    EXPECT_EQ(grid->renderCount(), 3);
    EXPECT_EQ(grid->getChildAt(0), grid->tilesetGridBM());
    EXPECT_TRUE(grid->tileset().tiles().empty());  // the renderer keeps nothing between renders
    EXPECT_EQ(grid->tileset().bitmap(), nullptr);
}

TEST(VX_GridOverlay, MarksShowAndTools) {
    auto grid = boardWithWalls({});
    grid->darken();
    grid->markSpace(true, 3, 4);
    grid->markSpace(true, 13, 4);  // off the board: ignored
    EXPECT_TRUE(grid->getSpace(3, 4)->isMarked);
    EXPECT_FALSE(grid->getSpace(4, 3)->isMarked);
    grid->toggleSpaceLayer(true);
    // Just below the indicator layer.
    EXPECT_EQ(grid->getChildIndex(grid->spacesLayer().get()) + 1,
              grid->getChildIndex(grid->getLayer("indicatorLayer")));
    grid->toggleSpaceLayer(true);  // showing it again keeps it in place
    EXPECT_EQ(grid->getChildIndex(grid->spacesLayer().get()) + 1,
              grid->getChildIndex(grid->getLayer("indicatorLayer")));
    grid->getSpace(1, 1)->enableSelection([] {});
    grid->disableTools();
    EXPECT_FALSE(grid->isSpaceLayerShown());
    // This square was unmarked before, so disableTools sets the marks again instead of clearing
    // them.
    EXPECT_TRUE(grid->getSpace(4, 3)->isMarked);
    EXPECT_FALSE(grid->getSpace(1, 1)->isSelectionEnabled());
    // The callback is dropped as well as switched off, so nothing it captured lives on in the
    // square.
    EXPECT_FALSE(grid->getSpace(1, 1)->selectFunction);
}

TEST(VX_GridClicks, RoutesToSquaresPiecesAndWalkingFigures) {
    auto stage = std::make_shared<platform::Stage>(572, 484);
    auto grid = boardWithWalls({});
    stage->addChild(grid);
    grid->configureGrid(44, "left", 572, 484, 572, 484);  // 44-pixel squares
    std::string log;
    auto unit = putUnit(*grid, 1, 2, 1);
    unit->selectFunction = [&] { log += "unit;"; };
    // Pixel (93, 49) divided by 44 falls in column 2, row 1, where the unit stands.
    grid->handleClick(2 * 44 + 5, 44 + 5);
    EXPECT_EQ(log, "unit;");
    // While the overlay is shown only the square's own callback counts.
    grid->toggleSpaceLayer(true);
    grid->handleClick(2 * 44 + 5, 44 + 5);
    EXPECT_EQ(log, "unit;");
    grid->getSpace(2, 1)->enableSelection([&] { log += "square;"; });
    grid->handleClick(2 * 44 + 5, 44 + 5);
    EXPECT_EQ(log, "unit;square;");
    grid->toggleSpaceLayer(false);
    // A walking figure is hit inside its current box, even off its cell.
    auto walker = putUnit(*grid, 1, 8, 8);
    walker->selectFunction = [&] { log += "walker;"; };
    auto figure = std::make_shared<platform::DisplayObjectContainer>();
    // Figures move in units of 64, so x = 352 becomes 352 * 0.6875 = 242 pixels and y = 192
    // becomes 132. The click at (243, 133) is just inside that corner, while the walker's cell is
    // still (8, 8).
    figure->x = 64 * 5 + 32;  // half way between (5, 3) and (6, 3)
    figure->y = 64 * 3;
    grid->setUnitModelMoving(figure, walker);
    grid->handleClick(5.5 * 44 + 1, 3 * 44 + 1);
    EXPECT_EQ(log, "unit;square;walker;");
    grid->handleClick(7 * 44, 3 * 44);  // beyond the box
    grid->handleClick(-5, -5);          // off the board
    EXPECT_EQ(log, "unit;square;walker;");
}

TEST(VX_GridGeometry, FacingDirections) {
    struct Case {
        Cell target;
        double degrees;
    };
    // Seen from (6, 5), down is 0, right is -90, left is 90 and up is -180, never 180, as the
    // range is half open. A target on the viewer's own cell gives 0.
    const Case cases[] = {{{6, 6}, 0},  {{7, 5}, -90}, {{6, 4}, -180}, {{5, 5}, 90},
                          {{7, 6}, -45}, {{6, 5}, 0},   {{5, 4}, 135},  {{5, 6}, 45}};
    VX_GridObject viewer(6, 5);
    for (const Case& c : cases) {
        VX_GridObject target(c.target.first, c.target.second);
        const double d = VX_Grid::determineFacingDirection(target, viewer);
        EXPECT_NEAR(d, c.degrees, 1e-9) << c.target.first << "," << c.target.second;
        EXPECT_GE(d, -180);
        EXPECT_LT(d, 180);
    }
}

TEST(VX_GridRelease, ReleasesEverythingQuietly) {
    auto grid = boardWithWalls({{1, 1}});
    int removed = 0;
    auto magic = VX_WallBlock::create(grid.get(), 4, 4, true);
    magic->onRemove = [&] { ++removed; };
    auto unit = putUnit(*grid, 1, 3, 3);
    grid->destruct();
    // Release is not removal in play, so the wall's onRemove must not run.
    EXPECT_EQ(removed, 0);
    EXPECT_TRUE(grid->isDeconstructing());
    EXPECT_EQ(grid->getGamePiece(3, 3), nullptr);
    // The test still holds the unit after the release, so its pointer to the board has to be
    // cleared.
    EXPECT_EQ(unit->grid, nullptr);
    EXPECT_EQ(grid->numChildren(), 0);
    grid->destruct();  // idempotent
    // Calls that arrive after the release are ignored.
    grid->disableTools();
    grid->toggleSpaceLayer(true);
    grid->handleClick(10, 10);
    grid->loadMap("ash", "X");
    EXPECT_EQ(grid->getGamePiece(0, 0), nullptr);
}

TEST(VX_GridLayout, RandomDamageNeverBreaksTheBoard) {
    // A fixed-seed generator, so the cases are the same on every run.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps at 32 bits. The low eight bits are dropped because they repeat
        // after short periods in a generator of this kind.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const std::string alphabet = "OOOOXX0123456789x?";
    platform::TraceCapture quiet;
    // One board serves all 300 rounds, so anything an earlier layout leaves behind shows up in a
    // later one.
    VX_Grid grid;
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 199, on both sides of the 143 cells.
        std::string layout(next() % 200, 'O');
        for (char& c : layout) c = alphabet[next() % alphabet.size()];
        grid.loadMap("ice", layout);
        int markers = 0;
        for (int x = 0; x < 13; ++x)
            for (int y = 0; y < 11; ++y) {
                auto piece = grid.getGamePiece(x, y);
                if (!piece) continue;
                EXPECT_EQ(piece->gX(), x);
                EXPECT_EQ(piece->gY(), y);
                // Marker codes start at 10 and a wall reports -1, which must agree with the
                // square's wall flag.
                markers += piece->occupied() >= 10;
                EXPECT_EQ(grid.getSpace(x, y)->isWallBlock, piece->occupied() == -1);
            }
        // Eight players with three markers each give 24, and a repeated code moves its marker
        // instead of adding one.
        EXPECT_LE(markers, 24);
    }
}

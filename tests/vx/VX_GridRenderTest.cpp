#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/core/Trace.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"
#include "vx/VX_BoardArt.hpp"
#include "vx/VX_Grid.hpp"
#include "foundation/RM.hpp"
#include "vx/gridObjects/VX_StartZone.hpp"
#include "vx/gridObjects/VX_WallBlock.hpp"
#include "vx/static/VX_StaticData.hpp"

namespace {

constexpr std::uint32_t kGround = 0x3C7A3A;
constexpr std::uint32_t kWall = 0x8A8A8A;
constexpr std::uint32_t kWallEdge = 0x404040;

using Factory = platform::ArtLibrary::Factory;

Factory filledRect(std::uint32_t rgb, double x, double y, double w, double h) {
    return [=] {
        auto s = std::make_shared<platform::Sprite>();
        s->graphics().beginFill(rgb);
        s->graphics().drawRect(x, y, w, h);
        s->graphics().endFill();
        return s;
    };
}

// Simple art drawn here for the names the board looks up, standing in for the bundles.
class BoardArtFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& art = platform::ArtLibrary::instance();
        art.resetForTests();
        VX_BoardArt::clearCache();
        art.registerArt("meadowTileset", filledRect(kGround, 0, 0, 1920, 1088));
        art.registerArt("meadowWallBlock", filledRect(kWall, 0, 0, 64, 64));
        art.registerArt("meadowWallBlockTop", filledRect(kWallEdge, 0, 0, 64, 6));
        art.registerArt("meadowWallBlockBottom", filledRect(kWallEdge, 0, 58, 64, 6));
        art.registerArt("meadowWallBlockLeft", filledRect(kWallEdge, 0, 0, 6, 64));
        art.registerArt("meadowWallBlockRight", filledRect(kWallEdge, 58, 0, 6, 64));
        art.registerArt("VX_WallsLayer", [] { return std::make_shared<platform::Sprite>(); });
        art.registerArt("VX_GridLines", [] {
            auto s = std::make_shared<platform::Sprite>();
            auto& g = s->graphics();
            g.lineStyle(1, 0x000000, 0.35);
            for (int x = 0; x <= 13; ++x) {
                g.moveTo(x * 64, 0);
                g.lineTo(x * 64, 704);
            }
            for (int y = 0; y <= 11; ++y) {
                g.moveTo(0, y * 64);
                g.lineTo(832, y * 64);
            }
            return s;
        });
        for (const char* zone : {"VX_Guard1Start", "VX_MageStart", "VX_Guard2Start"}) {
            art.registerArt(zone, [] {
                auto skin = std::make_shared<platform::Sprite>();
                auto color = std::make_shared<platform::Shape>();
                color->name = "zoneColor";
                color->graphics().beginFill(0xFFFFFF);
                color->graphics().drawCircle(32, 32, 22);
                color->graphics().endFill();
                skin->addChild(color);
                return skin;
            });
        }
    }
    void TearDown() override {
        platform::ArtLibrary::instance().resetForTests();
        VX_BoardArt::clearCache();
    }
};

std::uint32_t channelSum(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF); }

}  // namespace

TEST_F(BoardArtFixture, BoardWithWallsAndStartZonesRendersHeadless) {
    auto stage = std::make_shared<platform::Stage>(832, 704);
    auto grid = std::make_shared<VX_Grid>();
    stage->addChild(grid);
    grid->configureGrid(64, "left", 832, 704, 832, 704);
    // Position 1 along the top left, position 2 along the bottom right, a wall block in the middle.
    std::string layout = "101112" + std::string(10, 'O');
    for (int y = 1; y < 10; ++y)
        for (int x = 0; x < 13; ++x) layout += (x >= 5 && x <= 7 && y >= 4 && y <= 6) || (x == 2 && y == 8) ? "X" : "O";
    layout += std::string(10, 'O') + "202122";
    grid->loadMap("meadow", layout);
    ASSERT_TRUE(grid->isLayoutValid()) << grid->layoutProblem();
    grid->drawTilesetBG();
    for (int p = 1; p <= 2; ++p)
        for (const auto& marker : grid->startZones()[p - 1]) marker->setZoneColor(VX_StaticData::colorValues[p - 1]);

    auto image = platform::renderToImage(*stage, 832, 704);
    ASSERT_EQ(image->width(), 832);
    auto at = [&](int x, int y) { return image->getPixel(x * 64 + 32, y * 64 + 32); };
    EXPECT_EQ(at(0, 5), kGround);         // an open square
    EXPECT_EQ(at(6, 5), kWall);           // inside the wall block
    EXPECT_EQ(at(2, 8), kWall);           // a lone wall
    EXPECT_EQ(image->getPixel(5 * 64 + 2, 4 * 64 + 32), kWall);      // the block's outer side has no join...
    EXPECT_EQ(image->getPixel(6 * 64 + 2, 5 * 64 + 32), kWallEdge);  // ...inner squares join their neighbours
    EXPECT_EQ(image->getPixel(2 * 64 + 2, 8 * 64 + 32), kWall);      // a lone wall shows the bare tile
    EXPECT_EQ(at(0, 0), VX_StaticData::colorValues[0]);  // position 1's markers in its colour
    EXPECT_EQ(image->getPixel(3, 3), kGround);           // nothing else stands in the corner
    EXPECT_EQ(at(12, 10), VX_StaticData::colorValues[1]);
    EXPECT_LT(channelSum(image->getPixel(64, 5 * 64 + 32)), channelSum(kGround));  // a grid line

    const std::string path = ::testing::TempDir() + "vx_board.png";
    ASSERT_TRUE(platform::saveImagePng(*image, path));
    EXPECT_TRUE(platform::loadImagePng(path));

    // The overlay dims every square but the lit ones, which it washes lighter.
    grid->darken();
    grid->markSpace(true, 0, 5);
    grid->toggleSpaceLayer(true);
    auto dimmed = platform::renderToImage(*stage, 832, 704);
    EXPECT_GT(channelSum(dimmed->getPixel(32, 5 * 64 + 32)), channelSum(kGround));
    EXPECT_LT(channelSum(dimmed->getPixel(32, 4 * 64 + 32)), channelSum(kGround));
    std::printf("board picture: %s\n", path.c_str());
}

// A wall spell draws the background again, its walls laid into the tiles in place: the
// picture must be the one a board drawn anew with the same walls shows.
TEST_F(BoardArtFixture, RedrawAfterAWallSpellKeepsThePicture) {
    auto layoutWith = [](const std::vector<std::pair<int, int>>& walls) {
        std::string layout(VX_Grid::NUM_CELLS, 'O');
        for (auto [x, y] : walls) layout[static_cast<std::size_t>(y * VX_Grid::gridWidth + x)] = 'X';
        return layout;
    };
    auto drawnBoard = [](platform::Stage& stage, const std::string& layout) {
        auto grid = std::make_shared<VX_Grid>();
        stage.addChild(grid);
        grid->configureGrid(44, "center", 800, 480, 800, 480);
        grid->loadMap("meadow", layout);
        grid->drawTilesetBG();
        return grid;
    };
    auto samePixels = [](const platform::BitmapData& a, const platform::BitmapData& b) {
        if (a.width() != b.width() || a.height() != b.height()) return false;
        return std::equal(a.data(), a.data() + a.width() * a.height(), b.data());
    };
    auto stage = std::make_shared<platform::Stage>(800, 480);
    auto grid = drawnBoard(*stage, layoutWith({{3, 3}, {4, 3}, {9, 7}}));
    const int drawn = grid->renderCount();

    // A barricade beside a wall (the joins of both change), then the lone wall gone.
    VX_WallBlock::create(grid.get(), 5, 3, false);
    VX_WallBlock::create(grid.get(), 5, 4, false);
    grid->drawTilesetBG();
    auto lone = grid->getGamePiece(9, 7);
    grid->removeFromGrid(lone);
    grid->drawTilesetBG();
    EXPECT_EQ(grid->renderCount(), drawn + 2);

    auto freshStage = std::make_shared<platform::Stage>(800, 480);
    auto fresh = drawnBoard(*freshStage, layoutWith({{3, 3}, {4, 3}, {5, 3}, {5, 4}}));
    ASSERT_NE(grid->tilesetGridBM(), nullptr);
    ASSERT_NE(fresh->tilesetGridBM(), nullptr);
    EXPECT_TRUE(samePixels(*grid->tilesetGridBM()->bitmapData(), *fresh->tilesetGridBM()->bitmapData()));
    auto shown = platform::renderToImage(*stage, 800, 480);
    auto freshShown = platform::renderToImage(*freshStage, 800, 480);
    EXPECT_TRUE(samePixels(*shown, *freshShown));

    // Another size draws the tiles again, for that size.
    grid->configureGrid(64, "left", 832, 704, 832, 704);
    EXPECT_NEAR(grid->tilesetGridBM()->bitmapData()->width(), 832, 1);  // the last grid line may add one
}

TEST_F(BoardArtFixture, MissingArtShowsPlaceholdersAndNeverCrashes) {
    platform::TraceCapture trace;
    auto stage = std::make_shared<platform::Stage>(800, 480);
    auto grid = std::make_shared<VX_Grid>();
    stage->addChild(grid);
    grid->loadMap("lava", "X10" + std::string(141, 'O'));
    grid->drawTilesetBG();
    EXPECT_TRUE(trace.contains("lavaTileset"));
    EXPECT_TRUE(trace.contains("lavaWallBlock"));
    EXPECT_NE(grid->tilesetGridBM(), nullptr);
    auto image = platform::renderToImage(*stage, 800, 480);
    EXPECT_EQ(image->width(), 800);
}

TEST_F(BoardArtFixture, ShrunkBoardRendersAtTheMinimumSize) {
    auto stage = std::make_shared<platform::Stage>(520, 440);
    auto grid = std::make_shared<VX_Grid>();
    stage->addChild(grid);
    grid->configureGrid(64, "left", 520, 440, 520, 440);
    grid->loadMap("meadow", "X" + std::string(142, 'O'));
    grid->drawTilesetBG();
    // Laid out at 64 pixels a square and shrunk as a whole: 832 x 704 pixels shown at 0.625.
    ASSERT_NE(grid->tilesetGridBM(), nullptr);
    EXPECT_NEAR(grid->tilesetGridBM()->bitmapData()->width(), 832, 1);  // the last grid line's stroke may add one
    EXPECT_DOUBLE_EQ(grid->scaleX, 0.625);
    auto image = platform::renderToImage(*stage, 520, 440);
    EXPECT_EQ(image->getPixel(20, 20), kWall);
    EXPECT_EQ(image->getPixel(60, 20), kGround);
}

TEST_F(BoardArtFixture, StageClicksReachTheBoardAsAWhole) {
    auto stage = std::make_shared<platform::Stage>(832, 704);
    auto grid = std::make_shared<VX_Grid>();
    stage->addChild(grid);
    grid->configureGrid(64, "left", 832, 704, 832, 704);
    grid->loadMap("meadow", std::string(143, 'O'));
    auto unit = std::make_shared<VX_GridObject>();
    int selected = 0;
    unit->selectFunction = [&] { ++selected; };
    grid->changeGridPosition(unit, 2, 1);
    stage->pointerDown(2 * 64 + 5, 64 + 5);
    stage->pointerUp(2 * 64 + 5, 64 + 5);
    EXPECT_EQ(selected, 1);
    stage->pointerDown(3 * 64 + 5, 64 + 5);
    stage->pointerUp(3 * 64 + 5, 64 + 5);
    EXPECT_EQ(selected, 1);
    // The board's pointer switch turns board input off.
    grid->mouseEnabled = false;
    stage->pointerDown(2 * 64 + 5, 64 + 5);
    stage->pointerUp(2 * 64 + 5, 64 + 5);
    EXPECT_EQ(selected, 1);
}

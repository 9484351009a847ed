#include "vx/gridObjects/VX_WallBlock.hpp"

#include <gtest/gtest.h>

#include "vx/support/BoardFixtures.hpp"

namespace {

std::shared_ptr<VX_WallBlock> wallAt(VX_Grid& grid, int x, int y) {
    return std::dynamic_pointer_cast<VX_WallBlock>(grid.getGamePiece(x, y));
}

std::vector<std::string> skin(VX_Grid& grid, int x, int y) {
    std::vector<std::string> names;
    for (const auto& piece : wallAt(grid, x, y)->skinPieces()) names.push_back(piece.art);
    return names;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(VX_WallBlock, SkinJoinsOrthogonalNeighboursOnly) {
    auto grid = boardWithWalls({{5, 5}, {5, 4}, {4, 5}, {6, 5}, {5, 6}, {8, 8}, {9, 9}});
    EXPECT_EQ(skin(*grid, 5, 5), (Names{"ashWallBlock", "ashWallBlockTop", "ashWallBlockLeft",
                                        "ashWallBlockRight", "ashWallBlockBottom"}));
    EXPECT_EQ(skin(*grid, 5, 4), (Names{"ashWallBlock", "ashWallBlockBottom"}));
    EXPECT_EQ(skin(*grid, 4, 5), (Names{"ashWallBlock", "ashWallBlockRight"}));
    EXPECT_EQ(skin(*grid, 8, 8), (Names{"ashWallBlock"}));  // diagonals never join
    EXPECT_EQ(wallAt(*grid, 5, 5)->occupied(), -1);
    EXPECT_TRUE(grid->getSpace(5, 5)->isWallBlock);
    auto wall = wallAt(*grid, 5, 5);
    EXPECT_EQ(wall->wallSkin->parent(), grid->wallsLayer());
    EXPECT_EQ(wall->wallSkin->x, 320);
    EXPECT_FALSE(wall->isMagical());
}

TEST(VX_WallBlock, RemovingTheMiddleOfThreeUnjoinsTheOthers) {
    auto grid = boardWithWalls({{3, 2}, {4, 2}, {5, 2}});
    EXPECT_EQ(skin(*grid, 3, 2), (Names{"ashWallBlock", "ashWallBlockRight"}));
    auto middle = wallAt(*grid, 4, 2);
    grid->removeFromGrid(middle);
    EXPECT_EQ(skin(*grid, 3, 2), (Names{"ashWallBlock"}));
    EXPECT_EQ(skin(*grid, 5, 2), (Names{"ashWallBlock"}));
    EXPECT_FALSE(grid->getSpace(4, 2)->isWallBlock);
    EXPECT_EQ(grid->getGamePiece(4, 2), nullptr);
    EXPECT_EQ(middle->gX(), -1);
    EXPECT_EQ(middle->wallSkin, nullptr);
}

TEST(VX_WallBlock, ImprisonedSquareDoesNotJoin) {
    auto grid = boardWithWalls({{3, 3}});
    grid->getSpace(4, 3)->isWallBlock = true;  // an imprisoned unit's square
    auto wall = VX_WallBlock::create(grid.get(), 3, 4);
    EXPECT_EQ(skin(*grid, 3, 3), (Names{"ashWallBlock", "ashWallBlockBottom"}));
    EXPECT_EQ(skin(*grid, 3, 4), (Names{"ashWallBlock", "ashWallBlockTop"}));
}

TEST(VX_WallBlock, ChangingTheTilesetRedrawsEveryWall) {
    auto grid = boardWithWalls({{0, 0}, {1, 0}});
    grid->changeTileset("lava");
    EXPECT_EQ(grid->currentTileset(), "lava");
    EXPECT_EQ(skin(*grid, 0, 0), (Names{"lavaWallBlock", "lavaWallBlockRight"}));
    EXPECT_EQ(skin(*grid, 1, 0), (Names{"lavaWallBlock", "lavaWallBlockLeft"}));
    const int renders = grid->renderCount();
    grid->changeTileset("lava");  // the same name changes nothing
    EXPECT_EQ(grid->renderCount(), renders);
}

TEST(VX_WallBlock, MagicWallRunsOnRemoveOnlyDuringPlay) {
    auto grid = boardWithWalls({});
    auto magic = VX_WallBlock::create(grid.get(), 2, 2, true);
    EXPECT_TRUE(magic->isMagical());
    EXPECT_EQ(magic->magicalOverlay->parent(), grid->getLayer("animationsLayer"));
    EXPECT_FALSE(magic->magicalOverlay->graphics().empty());
    EXPECT_EQ(magic->magicalOverlay->x, 128);
    int removed = 0;
    magic->onRemove = [&] { ++removed; };
    grid->removeFromGrid(magic);
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(magic->onRemove);
    EXPECT_FALSE(grid->getSpace(2, 2)->isWallBlock);
    magic->destruct();  // a second release does nothing
    EXPECT_EQ(removed, 1);

    auto other = VX_WallBlock::create(grid.get(), 3, 3, true);
    other->onRemove = [&] { ++removed; };
    grid->destruct();
    EXPECT_EQ(removed, 1);
}

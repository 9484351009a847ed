#include "vx/gridObjects/VX_Space.hpp"

#include <gtest/gtest.h>

#include "vx/support/BoardFixtures.hpp"
#include "vx/gridObjects/VX_StartZone.hpp"
#include "vx/gridObjects/VX_WallBlock.hpp"

TEST(VX_Space, NeighboursAndTheBoardEdge) {
    VX_Grid grid;
    VX_Space& corner = *grid.getSpace(0, 0);
    EXPECT_EQ(corner.topAdjacentSpace(), nullptr);
    EXPECT_EQ(corner.leftAdjacentSpace(), nullptr);
    EXPECT_EQ(corner.upperRightDiagonalSpace(), nullptr);
    EXPECT_EQ(corner.lowerLeftDiagonalSpace(), nullptr);
    EXPECT_EQ(corner.rightAdjacentSpace(), grid.getSpace(1, 0));
    EXPECT_EQ(corner.bottomAdjacentSpace(), grid.getSpace(0, 1));
    EXPECT_EQ(corner.lowerRightDiagonalSpace(), grid.getSpace(1, 1));
    VX_Space& s = *grid.getSpace(5, 5);
    EXPECT_EQ(s.upperLeftDiagonalSpace(), grid.getSpace(4, 4));
    EXPECT_EQ(s.upperRightDiagonalSpace(), grid.getSpace(6, 4));
    EXPECT_EQ(s.lowerLeftDiagonalSpace(), grid.getSpace(4, 6));
    EXPECT_EQ(grid.getSpace(12, 10)->rightAdjacentSpace(), nullptr);
    EXPECT_EQ(grid.getSpace(12, 10)->bottomAdjacentSpace(), nullptr);
}

TEST(VX_Space, EnableMovementCopiesThePath) {
    VX_Grid grid;
    VX_Space* a = grid.getSpace(0, 0);
    VX_Space* b = grid.getSpace(1, 0);
    VX_Space* c = grid.getSpace(2, 0);
    std::vector<VX_Space*> path = {a, b};
    c->enableMovement(path);
    EXPECT_TRUE(c->isMoveEnabled);
    EXPECT_EQ(c->pathToMe, (std::vector<VX_Space*>{a, b, c}));
    EXPECT_EQ(path, (std::vector<VX_Space*>{a, b}));
    c->disableMovement();
    EXPECT_FALSE(c->isMoveEnabled);
    EXPECT_EQ(c->pathToMe, (std::vector<VX_Space*>{c}));
}

TEST(VX_Space, EnemyTests) {
    auto grid = boardWithWalls({{1, 0}});
    putUnit(*grid, 2, 2, 0);
    putUnit(*grid, 1, 3, 0);
    struct Case {
        Cell square;
        bool enemyOfTeam2;
    };
    const Case cases[] = {{{0, 0}, false}, {{1, 0}, false}, {{2, 0}, false}, {{3, 0}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(grid->getSpace(c.square.first, c.square.second)->isOccupiedByEnemy(2), c.enemyOfTeam2)
            << c.square.first;
    // Start-zone markers count as enemies of every team, walls never.
    grid->loadMap("ash", "10" + std::string(142, 'O'));
    EXPECT_TRUE(grid->getSpace(0, 0)->isOccupiedByEnemy(1));
}

TEST(VX_Space, SurroundingEnemyOrthogonalThenDiagonal) {
    auto grid = boardWithWalls({{5, 4}});
    putUnit(*grid, 2, 6, 6);  // diagonal to (5, 5)
    VX_Space& s = *grid->getSpace(5, 5);
    EXPECT_FALSE(s.isSurroundingEnemy(1, false));
    EXPECT_TRUE(s.isSurroundingEnemy(1, true));
    EXPECT_FALSE(s.isSurroundingEnemy(2, true));
    putUnit(*grid, 2, 4, 5);
    EXPECT_TRUE(s.isSurroundingEnemy(1, false));
    // On the edge, missing neighbours are skipped.
    EXPECT_FALSE(grid->getSpace(0, 0)->isSurroundingEnemy(1, true));
}

TEST(VX_Space, SelectionAndHover) {
    VX_Grid grid;
    VX_Space& s = *grid.getSpace(2, 2);
    std::string log;
    s.onRollOver();
    EXPECT_TRUE(s.isPointerOver());
    EXPECT_EQ(log, "");
    s.enableSelection([&] { log += "select;"; }, [&] { log += "over;"; }, [&] { log += "out;"; });
    EXPECT_EQ(log, "over;");  // the pointer was already over it
    s.selectFunction();
    EXPECT_EQ(log, "over;select;");
    grid.placeTargetOnSpace(*grid.selectionIndicator(), s, "markersLayer");
    s.disableSelection();
    EXPECT_FALSE(s.selectFunction);
    EXPECT_FALSE(grid.selectionIndicator()->hasParent());
    // The over and out callbacks stay stored; out runs even while selection is off.
    s.onRollOut();
    EXPECT_EQ(log, "over;select;out;");
    s.onRollOver();
    EXPECT_EQ(log, "over;select;out;");
    s.enableSelection();
    EXPECT_EQ(log, "over;select;out;");
}

TEST(VX_Space, ReleaseDropsCallbacks) {
    VX_Grid grid;
    VX_Space& s = *grid.getSpace(1, 1);
    s.removeImprison = [] {};
    s.enableSelection([] {});
    s.destruct();
    EXPECT_FALSE(s.removeImprison);
    EXPECT_FALSE(s.selectFunction);
    EXPECT_TRUE(s.pathToMe.empty());
    EXPECT_EQ(s.grid, nullptr);
}

TEST(VX_GridObjectBase, DefaultsAndCodes) {
    VX_GridObject bare;
    EXPECT_EQ(bare.gX(), -1);
    EXPECT_EQ(bare.gY(), -1);
    EXPECT_EQ(bare.occupied(), 0);
    bare.setCoordinates(3, 4);
    EXPECT_EQ(bare.gX(), 3);
    int calls = 0;
    bare.enableSelection([&] { ++calls; });
    EXPECT_FALSE(bare.selectFunction);  // a bare piece is never picked
    VX_StartZone marker("VX_MageStart");
    marker.setOccupied(31);
    marker.setCoordinates(4, 5);
    marker.destruct();
    EXPECT_EQ(marker.occupied(), 31);
    EXPECT_EQ(marker.gX(), 4);
    EXPECT_EQ(marker.gY(), 5);
}

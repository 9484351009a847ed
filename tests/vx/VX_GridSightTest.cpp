/*
 * Checks which squares a board square can see and which it can walk to, by comparing the squares
 * the grid reports, mostly with their order, against lists worked out by hand or by another of its
 * methods. Squares are (x, y) pairs on a board 13 wide and 11 high. Sight goes through
 * losTargeting, isVisible and seenSquaresFrom and is stopped by walls, not by units. Range goes
 * through pathTargeting, which leaves isMoveEnabled and pathToMe on the squares, and
 * forEachReached, which does not touch them. Those marks last until the next path search, so a
 * test has to read them before it.
 */
#include <gtest/gtest.h>

#include "vx/support/BoardFixtures.hpp"
#include "vx/VX_Grid.hpp"

namespace {

// Keeps the squares in the order of the callbacks, so comparing the whole list also checks the
// order. The origin must be on the board, since the result of getSpace is dereferenced.
std::vector<Cell> seenFrom(VX_Grid& grid, int x, int y, const std::string& mode = "visibleLine") {
    std::vector<Cell> seen;
    grid.losTargeting(*grid.getSpace(x, y), mode, [&](VX_Space& s) { seen.emplace_back(s.gX(), s.gY()); });
    return seen;
}

bool contains(const std::vector<Cell>& cells, Cell c) {
    return std::find(cells.begin(), cells.end(), c) != cells.end();
}

// Returns the squares in callback order. The search also marks the squares themselves, so some
// tests call this for the marks and drop the list.
std::vector<Cell> reachedFrom(VX_Grid& grid, int x, int y, int steps, bool diagonals, bool pass) {
    std::vector<Cell> reached;
    grid.pathTargeting(*grid.getSpace(x, y), steps, [&](VX_Space& s) { reached.emplace_back(s.gX(), s.gY()); },
                       diagonals, pass);
    return reached;
}

}  // namespace

// The line from (0, 0) to (2, 2) passes the corner between (1, 0) and (0, 1) and is cut only when
// both are walls. Other lines are cut by a wall on a square they visit; walls beside them do not
// count. A wall square is not seen from outside, even when nothing stands before it.
TEST(VX_GridSight, CornerBlocksOnlyBetweenTwoWalls) {
    struct Case {
        std::vector<Cell> walls;
        Cell target;
        bool seen;
    };
    const Case cases[] = {
        {{{1, 0}, {0, 1}}, {2, 2}, false},
        {{{1, 0}, {0, 1}}, {1, 1}, false},
        {{{1, 0}}, {2, 2}, true},
        {{{0, 1}}, {2, 2}, true},
        // The walk to (2, 1) visits (0, 0), (1, 0), (1, 1), (2, 1).
        {{{1, 0}}, {2, 1}, false},
        {{{1, 1}}, {2, 1}, false},
        {{{0, 1}}, {2, 1}, true},
        {{{2, 0}}, {2, 1}, true},
        {{{5, 5}}, {5, 5}, false},
        {{{2, 1}}, {2, 1}, false},
    };
    for (const Case& c : cases) {
        auto grid = boardWithWalls(c.walls);
        EXPECT_EQ(grid->isVisible(0, 0, c.target.first, c.target.second, "visibleLine"), c.seen)
            << "target " << c.target.first << "," << c.target.second;
        // The question about one square and the search over the board must give the same answer.
        EXPECT_EQ(contains(seenFrom(*grid, 0, 0), c.target), c.seen);
    }
}

// The list runs column by column: square (x, y) stands at place x * 11 + y, so (1, 0) is at 11 and
// (12, 10) at 142. The origin keeps its place in this order and is neither put first nor left out.
TEST(VX_GridSight, ReportsInColumnOrderOriginIncluded) {
    auto grid = boardWithWalls({});
    auto seen = seenFrom(*grid, 4, 4);
    ASSERT_EQ(seen.size(), 143u);
    EXPECT_EQ(seen.front(), Cell(0, 0));
    EXPECT_EQ(seen[1], Cell(0, 1));
    EXPECT_EQ(seen[11], Cell(1, 0));
    EXPECT_EQ(seen.back(), Cell(12, 10));
}

// A wall stops sight out of its own square, yet the origin itself is still reported, so the list
// has one entry and is not empty.
TEST(VX_GridSight, WallSquareSeesOnlyItself) {
    auto grid = boardWithWalls({{5, 5}});
    EXPECT_EQ(seenFrom(*grid, 5, 5), (std::vector<Cell>{{5, 5}}));
    // An imprisoned unit's square carries the flag without a wall piece.
    auto open = boardWithWalls({});
    // The flag alone is enough: it stops sight out of the square and also hides the square from
    // others.
    open->getSpace(3, 3)->isWallBlock = true;
    EXPECT_EQ(seenFrom(*open, 3, 3), (std::vector<Cell>{{3, 3}}));
    EXPECT_FALSE(contains(seenFrom(*open, 0, 0), {3, 3}));
}

TEST(VX_GridSight, VisiblePathKeepsRowsColumnsAndDiagonals) {
    auto grid = boardWithWalls({});
    auto seen = seenFrom(*grid, 0, 0, "visiblePath");
    EXPECT_TRUE(contains(seen, {3, 3}));
    EXPECT_TRUE(contains(seen, {0, 5}));
    EXPECT_TRUE(contains(seen, {12, 0}));
    EXPECT_TRUE(contains(seen, {0, 0}));
    EXPECT_FALSE(contains(seen, {2, 1}));
    // The row gives 13 squares with the origin, the column 10 more, and the diagonal 10 more, from
    // (1, 1) to (10, 10), where the board's height ends it.
    EXPECT_EQ(seen.size(), 13u + 10u + 10u);
    auto fromMiddle = seenFrom(*grid, 6, 5, "visiblePath");
    EXPECT_TRUE(contains(fromMiddle, {2, 9}));  // slope -1
    // (2, 8) is four squares across and three down from (6, 5), so it lies on no shared row,
    // column or diagonal.
    EXPECT_FALSE(contains(fromMiddle, {2, 8}));
}

// The board keeps what each square sees: a search after a wall comes or goes must see the
// walls as they stand, and every search must agree with the square-by-square answer.
TEST(VX_GridSight, SearchesFollowWallsAsTheyChange) {
    // These walls leave row 5 open and close row 0 at (3, 0). The steps below turn both round.
    auto grid = boardWithWalls({{3, 0}, {3, 1}, {6, 4}, {7, 7}, {2, 8}});
    // Asks isVisible about each of the 143 targets from each of the 143 origins and compares the
    // answers with one search per origin. The x loop is the outer one because the search reports
    // by columns and the vectors are compared in order. Wall squares are among the origins, so
    // both ways have to agree there too.
    auto agreesWithEachSquare = [&](const std::string& mode) {
        for (int ox = 0; ox < VX_Grid::gridWidth; ++ox)
            for (int oy = 0; oy < VX_Grid::gridHeight; ++oy) {
                std::vector<Cell> expected;
                for (int x = 0; x < VX_Grid::gridWidth; ++x)
                    for (int y = 0; y < VX_Grid::gridHeight; ++y)
                        if (grid->isVisible(ox, oy, x, y, mode)) expected.emplace_back(x, y);
                if (seenFrom(*grid, ox, oy, mode) != expected) return false;
            }
        return true;
    };
    EXPECT_TRUE(agreesWithEachSquare("visibleLine"));
    EXPECT_TRUE(agreesWithEachSquare("visiblePath"));
    EXPECT_FALSE(contains(seenFrom(*grid, 0, 0), {5, 0}));
    EXPECT_TRUE(contains(seenFrom(*grid, 0, 5), {12, 5}));

    // An imprisonment sets the flag on a square; its end clears it.
    grid->getSpace(6, 5)->isWallBlock = true;
    // The flag is written straight to the square, with no call on the grid, and this same search
    // has already run from (0, 5). A list kept from then would still hold (12, 5).
    EXPECT_FALSE(contains(seenFrom(*grid, 0, 5), {12, 5}));
    EXPECT_TRUE(agreesWithEachSquare("visibleLine"));
    grid->getSpace(6, 5)->isWallBlock = false;
    EXPECT_TRUE(contains(seenFrom(*grid, 0, 5), {12, 5}));

    // A new layout replaces every wall.
    grid->loadMap("ash", layoutWithWalls({{1, 5}}));
    // The new wall at (1, 5) cuts row 5, and (5, 0) comes into sight because the old wall at (3,
    // 0) is gone.
    EXPECT_FALSE(contains(seenFrom(*grid, 0, 5), {12, 5}));
    EXPECT_TRUE(contains(seenFrom(*grid, 0, 0), {5, 0}));
    EXPECT_TRUE(agreesWithEachSquare("visibleLine"));
}

// The unit stands on (1, 0), right between the two squares; a wall there would hide the target.
TEST(VX_GridSight, UnitsAndMarkersAreTransparent) {
    auto grid = boardWithWalls({});
    putUnit(*grid, 1, 1, 0);
    EXPECT_TRUE(grid->isVisible(0, 0, 2, 0, "visibleLine"));
}

// Straight neighbours come first, in the order up, left, down, right, then the diagonals up-left,
// up-right, down-left, down-right. The origin holds a unit, so it is reached from itself only with
// passing, and then after its four neighbours. Walls on (6, 4) and (5, 5) also take out (5, 4),
// the diagonal between them, while (7, 4), with one wall beside it, stays.
TEST(VX_GridRange, OneStepOrdersAndTheOrigin) {
    struct Case {
        const char* name;
        std::vector<Cell> walls;
        bool diagonals;
        bool pass;
        std::vector<Cell> order;
    };
    const Case cases[] = {
        {"no passing", {}, false, false, {{6, 4}, {5, 5}, {6, 6}, {7, 5}}},
        {"passing", {}, false, true, {{6, 4}, {5, 5}, {6, 6}, {7, 5}, {6, 5}}},
        {"diagonals and walls", {{6, 4}, {5, 5}}, true, false, {{6, 6}, {7, 5}, {7, 4}, {5, 6}, {7, 6}}},
        {"diagonals open", {}, true, false,
         {{6, 4}, {5, 5}, {6, 6}, {7, 5}, {5, 4}, {7, 4}, {5, 6}, {7, 6}}},
    };
    for (const Case& c : cases) {
        auto grid = boardWithWalls(c.walls);
        putUnit(*grid, 1, 6, 5);
        EXPECT_EQ(reachedFrom(*grid, 6, 5, 1, c.diagonals, c.pass), c.order) << c.name;
    }
}

// Reads the marks on the squares instead of the list. The diagonal step to (5, 4) needs (6, 4) or
// (5, 5) to be free of a wall. The origin stays unmarked because its own unit blocks it when
// passing is off.
TEST(VX_GridRange, SqueezedDiagonalStaysUnreached) {
    auto grid = boardWithWalls({{6, 4}, {5, 5}});
    putUnit(*grid, 1, 6, 5);
    reachedFrom(*grid, 6, 5, 1, true, false);
    EXPECT_FALSE(grid->getSpace(5, 4)->isMoveEnabled);
    EXPECT_FALSE(grid->getSpace(6, 5)->isMoveEnabled);
    // Units beside a diagonal do not squeeze it.
    auto units = boardWithWalls({});
    putUnit(*units, 2, 6, 4);
    putUnit(*units, 2, 5, 5);
    reachedFrom(*units, 6, 5, 1, true, false);
    EXPECT_TRUE(units->getSpace(5, 4)->isMoveEnabled);
}

// The first four squares are one step away and the rest two, grouped by the square that finds
// them: (6, 4) finds (6, 3), (5, 4) and (7, 4), then (5, 5) adds only (4, 5) and (5, 6), as (5, 4)
// is already taken.
TEST(VX_GridRange, TwoStepsBreadthFirstWithPaths) {
    auto grid = boardWithWalls({});
    putUnit(*grid, 1, 6, 5);
    const std::vector<Cell> order = {{6, 4}, {5, 5}, {6, 6}, {7, 5}, {6, 3}, {5, 4},
                                     {7, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 6}, {8, 5}};
    EXPECT_EQ(reachedFrom(*grid, 6, 5, 2, false, false), order);
    struct PathCase {
        Cell square;
        std::vector<Cell> path;
    };
    // A square keeps the path by which it was first reached, so ties follow the visiting order:
    // (7, 6) is reached through (6, 6) because down is expanded before right. A path runs from the
    // origin to the square, both included; an unreached square holds just itself.
    const PathCase paths[] = {
        {{7, 6}, {{6, 5}, {6, 6}, {7, 6}}},
        {{7, 4}, {{6, 5}, {6, 4}, {7, 4}}},
        {{5, 6}, {{6, 5}, {5, 5}, {5, 6}}},
        {{5, 4}, {{6, 5}, {6, 4}, {5, 4}}},
        {{6, 4}, {{6, 5}, {6, 4}}},
        {{6, 5}, {{6, 5}}},   // the unreached origin
        {{0, 0}, {{0, 0}}},   // unreached
    };
    for (const PathCase& p : paths)
        EXPECT_EQ(cellsOf(grid->getSpace(p.square.first, p.square.second)->pathToMe), p.path);
}

// The path holds the origin once as the start and once as the step into it. Its length of 2 tells
// a reached origin from an unreached one, whose path has length 1.
TEST(VX_GridRange, PassingOriginHasItselfTwice) {
    auto grid = boardWithWalls({});
    putUnit(*grid, 1, 6, 5);
    reachedFrom(*grid, 6, 5, 1, false, true);
    EXPECT_EQ(cellsOf(grid->getSpace(6, 5)->pathToMe), (std::vector<Cell>{{6, 5}, {6, 5}}));
}

// A search with no steps reaches nothing, not even the origin, but still clears what the search
// before it left: the flags go off and each path shrinks to the square alone.
TEST(VX_GridRange, ZeroStepsResetsEverything) {
    auto grid = boardWithWalls({});
    reachedFrom(*grid, 0, 0, 3, false, true);
    // Makes sure there is something to clear; without it the checks below could pass on a board
    // that was never marked.
    ASSERT_TRUE(grid->getSpace(1, 0)->isMoveEnabled);
    EXPECT_TRUE(reachedFrom(*grid, 0, 0, 0, false, true).empty());
    for (int x = 0; x < 13; ++x)
        for (int y = 0; y < 11; ++y) {
            EXPECT_FALSE(grid->getSpace(x, y)->isMoveEnabled);
            EXPECT_EQ(grid->getSpace(x, y)->pathToMe.size(), 1u);
        }
}

// The unit on (1, 0) and the wall on (1, 1) leave only the way down from (0, 0). With passing, (1,
// 0) is reached and so is (2, 0) behind it, while the wall stays out both times.
TEST(VX_GridRange, UnitsBlockWithoutPassingWallsAlways) {
    auto grid = boardWithWalls({{1, 1}});
    putUnit(*grid, 2, 1, 0);
    auto reached = reachedFrom(*grid, 0, 0, 2, false, false);
    // The empty origin is reached from itself after its neighbours.
    EXPECT_EQ(reached, (std::vector<Cell>{{0, 1}, {0, 0}, {0, 2}}));
    EXPECT_FALSE(grid->getSpace(1, 0)->isMoveEnabled);
    auto passing = reachedFrom(*grid, 0, 0, 2, false, true);
    EXPECT_EQ(passing, (std::vector<Cell>{{0, 1}, {1, 0}, {0, 0}, {0, 2}, {2, 0}}));
    EXPECT_FALSE(grid->getSpace(1, 1)->isMoveEnabled);
}

TEST(VX_GridRange, LongestDistanceReachesEveryConnectedSquare) {
    EXPECT_EQ(VX_Grid::longestDistance, 83);
    // A corridor through every other row: the longest walk the board allows.
    std::vector<Cell> walls;
    // Wall rows 1, 5 and 9 have their gap at x = 12, rows 3 and 7 at x = 0, so the walk has to
    // cross each open row from end to end. Open squares are 6 * 13 = 78 in the even rows plus 5
    // gaps, 83 in all, against 60 walls.
    for (int y = 1; y < 11; y += 2)
        for (int x = 0; x < 13; ++x)
            if (x != ((y / 2) % 2 == 0 ? 12 : 0)) walls.emplace_back(x, y);
    auto grid = boardWithWalls(walls);
    int count = 0;
    grid->pathTargeting(*grid->getSpace(0, 0), VX_Grid::longestDistance, [&](VX_Space&) { ++count; }, false, true);
    EXPECT_EQ(count + static_cast<int>(walls.size()), 143);
    // (0, 10) is the far end of the corridor, so its path lists the 83 open squares, origin
    // included. That is 82 steps, within the limit of 83.
    EXPECT_EQ(grid->getSpace(0, 10)->pathToMe.size(), 83u);
}

// The walk without paths visits what pathTargeting visits, in its order: walls, squeezed
// diagonals, units blocking or passed, the origin reached from itself, a longest walk.
TEST(VX_GridRange, WalkWithoutPathsVisitsAsThePathSearch) {
    struct Case {
        const char* name;
        std::vector<Cell> walls;
        std::vector<Cell> units;
        Cell from;
        int steps;
        bool diagonals;
        bool pass;
    };
    const Case cases[] = {
        {"one step", {}, {{6, 5}}, {6, 5}, 1, false, false},
        {"one step passing", {}, {{6, 5}}, {6, 5}, 1, false, true},
        {"squeezed diagonal", {{6, 4}, {5, 5}}, {{6, 5}}, {6, 5}, 1, true, false},
        {"empty origin blocked", {{1, 1}}, {{1, 0}}, {0, 0}, 2, false, false},
        {"units passed", {{1, 1}}, {{1, 0}, {0, 2}}, {0, 0}, 8, false, true},
        {"units in the way", {{3, 3}, {4, 3}, {5, 3}}, {{4, 4}, {2, 5}, {6, 6}}, {4, 5}, 8, false, false},
        {"diagonals among walls", {{3, 3}, {4, 3}, {3, 4}}, {{5, 5}}, {4, 4}, 3, true, true},
        {"zero steps", {}, {}, {0, 0}, 0, false, true},
        {"longest",
         {{2, 0}, {2, 1}, {2, 2}, {2, 3}},
         {{7, 7}},
         {0, 0},
         VX_Grid::longestDistance,
         false,
         true},
    };
    for (const Case& c : cases) {
        auto grid = boardWithWalls(c.walls);
        int id = 1;
        for (const Cell& u : c.units) putUnit(*grid, id++, u.first, u.second);
        std::vector<Cell> walked;
        // The walk runs before the path search on the same board, so it cannot lean on marks that
        // search leaves behind.
        grid->forEachReached(*grid->getSpace(c.from.first, c.from.second), c.steps, c.diagonals, c.pass,
                             [&](VX_Space& s) { walked.emplace_back(s.gX(), s.gY()); });
        EXPECT_EQ(walked, reachedFrom(*grid, c.from.first, c.from.second, c.steps, c.diagonals, c.pass))
            << c.name;
    }
}

// Nobody reads paths but right after a path search of their own: the walk leaves the board
// with the paths of its last path search.
TEST(VX_GridRange, WalkWithoutPathsLeavesTheLastPaths) {
    auto grid = boardWithWalls({});
    reachedFrom(*grid, 6, 5, 2, false, true);
    int walked = 0;
    // Four steps with diagonals from (0, 0) are enough to take in (1, 1), so the checks below
    // would catch a walk that marks what it visits.
    grid->forEachReached(*grid->getSpace(0, 0), 4, true, true, [&](VX_Space&) { ++walked; });
    EXPECT_GT(walked, 0);
    EXPECT_EQ(cellsOf(grid->getSpace(7, 6)->pathToMe), (std::vector<Cell>{{6, 5}, {6, 6}, {7, 6}}));
    EXPECT_FALSE(grid->getSpace(1, 1)->isMoveEnabled);
    EXPECT_EQ(cellsOf(grid->getSpace(1, 1)->pathToMe), (std::vector<Cell>{{1, 1}}));
    // The next path search puts back what the last one reached.
    reachedFrom(*grid, 0, 0, 1, false, true);
    EXPECT_FALSE(grid->getSpace(7, 6)->isMoveEnabled);
    EXPECT_EQ(cellsOf(grid->getSpace(1, 0)->pathToMe), (std::vector<Cell>{{0, 0}, {1, 0}}));
}

// An object that was never put on the grid has no square to start from. The three searches share
// one counter, so a single callback from one of them fails the test.
TEST(VX_GridRange, OffBoardOriginReachesNothing) {
    auto grid = boardWithWalls({});
    VX_GridObject off;
    int count = 0;
    grid->pathTargeting(off, 3, [&](VX_Space&) { ++count; }, false, true);
    grid->forEachReached(off, 3, false, true, [&](VX_Space&) { ++count; });
    grid->losTargeting(off, "visibleLine", [&](VX_Space&) { ++count; });
    EXPECT_EQ(count, 0);
}

// The two walls shut (0, 0) in, the diagonal included, so a tap there leaves that square lit and
// the others checked here dark, the wall at (1, 0) among them.
TEST(VX_GridSightTool, TapLightsWhatTheSquareSees) {
    auto grid = boardWithWalls({{1, 0}, {0, 1}});
    grid->enableLOSTool();
    EXPECT_TRUE(grid->losMode());
    EXPECT_TRUE(grid->isSpaceLayerShown());
    grid->handleClick(10, 10);  // square (0, 0) at scale 1
    EXPECT_TRUE(grid->getSpace(0, 0)->isMarked);
    EXPECT_FALSE(grid->getSpace(1, 0)->isMarked);
    EXPECT_FALSE(grid->getSpace(2, 2)->isMarked);
    EXPECT_FALSE(grid->getSpace(12, 10)->isMarked);
    EXPECT_EQ(grid->losMarker()->parent(), grid->getLayer("animationsLayer"));
    EXPECT_EQ(grid->losMarker()->x, 32);
    // Leaving the tool must undo what the tap did: the layer is hidden, the marker has no parent,
    // and (2, 2), dark a moment ago, is marked again.
    grid->disableTools();
    EXPECT_FALSE(grid->losMode());
    EXPECT_FALSE(grid->isSpaceLayerShown());
    EXPECT_FALSE(grid->losMarker()->hasParent());
    EXPECT_TRUE(grid->getSpace(2, 2)->isMarked);
}

// The kept list of a square's seen squares is losTargeting's walk, and follows the walls:
// a wall raised or taken away since is seen in the next list.
TEST(VX_GridSight, SeenSquaresListFollowsTheWalls) {
    auto grid = boardWithWalls({{3, 4}, {6, 2}});
    // Copies the squares into cells of its own, so a list taken earlier can still be compared
    // after the walls have changed.
    auto listed = [&](int x, int y) {
        std::vector<Cell> out;
        for (const VX_Space* s : grid->seenSquaresFrom(x, y)) out.emplace_back(s->gX(), s->gY());
        return out;
    };
    // (3, 4) is a wall, so the list is also compared where the origin sees only itself.
    for (const Cell& from : {Cell{0, 0}, Cell{4, 4}, Cell{12, 10}, Cell{3, 4}})
        EXPECT_EQ(listed(from.first, from.second), seenFrom(*grid, from.first, from.second))
            << from.first << "," << from.second;
    const std::vector<Cell> before = listed(4, 4);
    grid->getSpace(5, 4)->isWallBlock = true;
    EXPECT_EQ(listed(4, 4), seenFrom(*grid, 4, 4));
    // A wall on (5, 4) hides at least that square from its neighbour (4, 4), so the list has to
    // differ. This guards against both ways returning the same outdated list.
    EXPECT_NE(listed(4, 4), before);
    grid->getSpace(5, 4)->isWallBlock = false;
    EXPECT_EQ(listed(4, 4), before);
    // An origin off the board gives an empty list.
    EXPECT_TRUE(grid->seenSquaresFrom(-1, 3).empty());
    {
        // Inside a still-walls scope a board's walls are read once, at its first search:
        // nothing may raise a wall while one is open.
        const VX_Grid::StillWalls still;
        // This is the first search inside the scope, so it settles which walls count until the
        // scope closes.
        EXPECT_EQ(listed(4, 4), before);
        // Breaks the scope's rule on purpose: that the list stays the same proves the walls are
        // not read a second time.
        grid->getSpace(5, 4)->isWallBlock = true;
        EXPECT_EQ(listed(4, 4), before);
    }
    // The flag on (5, 4) is still set from inside the scope, so the list changes here with no
    // further write.
    EXPECT_NE(listed(4, 4), before) << "read again once the scope has closed";
}

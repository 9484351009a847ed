/*
 * Checks the map editor's board from outside: layouts go in through loadMap or are painted with
 * presses and drags, and come out through saveLayout. The text describes 13 by 11 squares, 143 in
 * all, row by row from the top left: X for a wall, O for an open square and two digits, position
 * then slot, for a start zone. Each test builds fresh boards, so a tool or an erasing stroke in
 * one cannot carry into the next.
 */
#include "shell/mapEditor/VX_GridEditor.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Trace.hpp"
#include "vx/gridObjects/VX_StartZone.hpp"
#include "vx/gridObjects/VX_WallBlock.hpp"

namespace {

// A layout from 11 rows of 13 one-character squares ("#" wall, "." open).
std::string rows(const std::vector<std::string>& board) {
    std::string layout;
    for (const std::string& row : board)
        for (char c : row) layout += c == '#' ? 'X' : 'O';
    return layout;
}

// Starts from 143 walls and opens the given squares. A pair is column then row, so {6, 5} opens
// index 5 * 13 + 6 = 71. The index works because a wall and an open square take one character
// each.
std::string walledExcept(const std::vector<std::pair<int, int>>& open) {
    std::string layout(143, 'X');
    for (auto [x, y] : open) layout[y * 13 + x] = 'O';
    return layout;
}

// Squares are 64 units wide and the added 32 aims at the middle, so square (1, 0) is pressed at
// (96, 32). The press decides whether the stroke paints or erases; drags only carry it on.
void tap(VX_GridEditor& board, int x, int y) { board.pressAt(64 * x + 32, 64 * y + 32); }
void drag(VX_GridEditor& board, int x, int y) { board.moveAt(64 * x + 32, 64 * y + 32, true); }

// Gives 0 for a square without a piece, else the zone's code as a number: position 2, slot 1 reads
// as 21.
int codeAt(const VX_GridEditor& board, int x, int y) {
    auto piece = board.getGamePiece(x, y);
    return piece ? piece->occupied() : 0;
}

}  // namespace

TEST(VX_GridEditorStructure, ChecksAsATable) {
    struct Case {
        const char* name;
        std::string layout;
        bool sound;
    };
    // Open squares must form one area joined through their sides; a shared corner, as between (3,
    // 3) and (4, 4), does not join. A start zone counts as open ground, so the one at (0, 0) and
    // the open square at (2, 1) make two areas. A board with no open square fails too.
    const Case cases[] = {
        {"empty board", std::string(143, 'O'), true},
        {"all walls", std::string(143, 'X'), false},
        {"one open square boxed in", walledExcept({{6, 5}}), true},
        {"two areas touching at a corner", walledExcept({{3, 3}, {4, 4}}), false},
        {"two areas side by side", walledExcept({{3, 3}, {4, 3}}), true},
        {"a wall line cuts the board",
         rows({".....#.......", ".....#.......", ".....#.......", ".....#.......", ".....#.......",
               ".....#.......", ".....#.......", ".....#.......", ".....#.......", ".....#.......",
               ".....#......."}),
         false},
        {"a corridor round a wall", rows({".....#.......", ".....#.......", ".....#.......", ".....#.......",
                                          ".....#.......", ".....#.......", ".....#.......", ".....#.......",
                                          ".....#.......", ".....#.......", "............."}),
         true},
        {"a start zone cut off from the rest", "10" + std::string(14, 'X') + "O" + std::string(127, 'X'), false},
        {"start zones joined to the rest", "1011" + std::string(141, 'O'), true},
    };
    for (const Case& c : cases) {
        VX_GridEditor board;
        board.loadMap("ash", c.layout);
        EXPECT_EQ(board.checkMapStructure(), c.sound) << c.name;
        EXPECT_EQ(board.saveLayout(), c.layout) << c.name;
    }
}

TEST(VX_GridEditorStructure, StartZoneCheckLooksOnlyAtTheCount) {
    VX_GridEditor board;
    // The six zones and 137 open squares already fill the board, so the closing 30 would be a
    // 144th square and is dropped.
    board.loadMap("ash", "101112202122" + std::string(137, 'O') + "30");
    EXPECT_TRUE(board.checkStartZones(0));
    EXPECT_TRUE(board.checkStartZones(2));
    EXPECT_FALSE(board.checkStartZones(3));
    board.removeStartZoneMarkers(1);
    EXPECT_TRUE(board.checkStartZones(1));
    EXPECT_FALSE(board.checkStartZones(2));
}

TEST(VX_GridEditorPaint, WallStrokePaintsThenErases) {
    VX_GridEditor board;
    board.editWallBlocks();
    tap(board, 0, 0);
    drag(board, 1, 0);
    drag(board, 2, 0);
    board.moveAt(64 * 3 + 32, 32, false);  // released: nothing
    EXPECT_EQ(board.saveLayout().substr(0, 4), "XXXO");
    EXPECT_TRUE(board.getSpace(1, 0)->isWallBlock);
    // A press on a wall starts an erasing stroke.
    tap(board, 1, 0);
    EXPECT_TRUE(board.eraseMode);
    drag(board, 2, 0);
    drag(board, 3, 0);  // empty: an erasing stroke paints nothing
    EXPECT_EQ(board.saveLayout().substr(0, 4), "XOOO");
    EXPECT_FALSE(board.getSpace(1, 0)->isWallBlock);
    // A press outside the board keeps the mode; painting again after a press on an empty square.
    board.pressAt(64 * 20, 32);
    EXPECT_TRUE(board.eraseMode);
    tap(board, 5, 5);
    EXPECT_FALSE(board.eraseMode);
    EXPECT_TRUE(board.getSpace(5, 5)->isWallBlock);
    board.disableTools();
    tap(board, 6, 6);
    EXPECT_EQ(board.getGamePiece(6, 6), nullptr);
}

TEST(VX_GridEditorPaint, FourSquareStrokeFollowsTheSlotCycle) {
    VX_GridEditor board;
    board.editPlayerStart(2);
    tap(board, 0, 0);
    drag(board, 1, 0);
    drag(board, 2, 0);
    drag(board, 3, 0);
    EXPECT_EQ(codeAt(board, 0, 0), 0);
    EXPECT_EQ(codeAt(board, 1, 0), 21);
    EXPECT_EQ(codeAt(board, 2, 0), 22);
    EXPECT_EQ(codeAt(board, 3, 0), 20);
    // The slots ran 20, 21, 22 and back to 20. A zone stands on one square at a time, so the
    // fourth square takes it from the first, which falls open.
    EXPECT_EQ(board.saveLayout(), "O212220" + std::string(139, 'O'));
    EXPECT_TRUE(board.checkStartZones(0));
    EXPECT_FALSE(board.checkStartZones(1));
    EXPECT_EQ(board.startZones()[1][0]->parent(), board.getLayer("markersLayer"));
}

TEST(VX_GridEditorPaint, ErasingRestartsTheCycle) {
    VX_GridEditor board;
    board.editPlayerStart(1);
    tap(board, 0, 0);
    tap(board, 1, 0);
    tap(board, 2, 0);
    EXPECT_EQ(board.saveLayout().substr(0, 6), "101112");
    tap(board, 1, 0);  // erases zone 11
    EXPECT_EQ(codeAt(board, 1, 0), 0);
    EXPECT_FALSE(board.checkStartZones(1));
    // After an erase the cycle begins again at slot 0 instead of filling the gap at slot 1, so
    // zone 10 moves away from (0, 0) and a second tap brings 11 back.
    tap(board, 5, 0);  // zone 10 moves here
    tap(board, 6, 0);  // then zone 11
    EXPECT_EQ(codeAt(board, 0, 0), 0);
    EXPECT_EQ(codeAt(board, 5, 0), 10);
    EXPECT_EQ(codeAt(board, 6, 0), 11);
    EXPECT_EQ(codeAt(board, 2, 0), 12);
    EXPECT_TRUE(board.checkStartZones(1));
}

TEST(VX_GridEditorPaint, StartZoneToolLeavesOthersAlone) {
    VX_GridEditor board;
    board.loadMap("ash", "X20" + std::string(141, 'O'));
    board.editPlayerStart(1);
    tap(board, 0, 0);  // a wall: an erasing stroke that touches only position 1's zones
    EXPECT_TRUE(board.eraseMode);
    drag(board, 1, 0);
    EXPECT_EQ(board.saveLayout(), "X20" + std::string(141, 'O'));
    tap(board, 2, 0);
    EXPECT_EQ(codeAt(board, 2, 0), 10);
    // Each zone keeps its position's colour.
    EXPECT_EQ(board.startZones()[0][0]->zoneColor(), board.startZones()[0][2]->zoneColor());
    // startZones() is indexed by position less one, then by slot; zones not on the board can be
    // read too.
    EXPECT_NE(board.startZones()[0][0]->zoneColor(), board.startZones()[1][0]->zoneColor());
}

TEST(VX_GridEditorLayout, ReadsAndWritesBack) {
    platform::TraceCapture quiet;
    struct Case {
        const char* name;
        std::string layout;
        std::string written;
    };
    // Each written text is 143 squares: surplus squares are cut and missing ones are open. If "1X"
    // used up only its digit, the X would become a wall.
    const Case cases[] = {
        {"zone then 142 open", "11" + std::string(142, 'O'), "11" + std::string(142, 'O')},
        {"surplus ignored", "11" + std::string(143, 'O'), "11" + std::string(142, 'O')},
        {"short text leaves the rest open", std::string(100, 'O'), std::string(143, 'O')},
        {"wall and zone", "X11" + std::string(141, 'O'), "X11" + std::string(141, 'O')},
        // A start digit whose slot is not 0 to 2 is an empty square and takes both characters.
        {"start digit without its slot", "1X" + std::string(142, 'O'), std::string(143, 'O')},
        {"lone start digit at the end", std::string(142, 'O') + "3", std::string(143, 'O')},
    };
    for (const Case& c : cases) {
        VX_GridEditor board;
        board.loadMap("ash", c.layout);
        EXPECT_EQ(board.saveLayout(), c.written) << c.name;
    }
}

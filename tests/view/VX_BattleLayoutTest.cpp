#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "view/VX_BattleLayout.hpp"

using vxlayout::Kind;
using vxlayout::Rect;

namespace {

struct Row {
    int width, height, dpi;
    int m;
    Kind kind;
    int s, b, h, q;
    double maxScale;
    int widthBound;
};

const Row kRows[] = {
    {800, 480, 96, 26, Kind::ThreeBar, 45, 146, 51, 39, 1.25, 800},
    {800, 480, 143, 39, Kind::ThreeBar, 45, 146, 51, 39, 1.25, 800},
    {800, 480, 144, 40, Kind::SideBar, 75, 240, 86, 43, 1.25, 560},
    {800, 480, 240, 66, Kind::SideBar, 75, 240, 86, 43, 66.0 / 43, 560},
    {1024, 768, 132, 36, Kind::BottomBar, 64, 205, 73, 63, 1.25, 819},
    {960, 600, 160, 44, Kind::ThreeBar, 50, 161, 57, 49, 1.25, 960},
    {960, 540, 320, 88, Kind::SideBar, 85, 270, 94, 49, 88.0 / 49, 690},
    {480, 800, 160, 44, Kind::BottomBar, 31, 103, 35, 29, 44.0 / 29, 377},
    // The cap W / 10.3 lowers the item from 53 to 38; the bottom bar keeps 60 from 53.
    {400, 340, 96, 26, Kind::SideBar, 38, 126, 60, 17, 26.0 / 17, 274},
};

vxlayout::Result layoutOf(int w, int h, int dpi) {
    vxlayout::Input in;
    in.width = w, in.height = h, in.dpi = dpi;
    return vxlayout::compute(in);
}

}  // namespace

TEST(VX_BattleLayoutTest, SizesFollowTheStageAndTheDpi) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height) + " at " + std::to_string(row.dpi));
        const auto r = layoutOf(row.width, row.height, row.dpi);
        ASSERT_TRUE(r.valid);
        EXPECT_EQ(r.minItemSize, row.m);
        EXPECT_EQ(r.kind, row.kind);
        EXPECT_EQ(r.itemSize, row.s);
        EXPECT_EQ(r.sideBarWidth, row.b);
        EXPECT_EQ(r.bottomBarHeight, row.h);
        EXPECT_EQ(r.squareSize, row.q);
        EXPECT_DOUBLE_EQ(r.maxScale, row.maxScale);
        EXPECT_EQ(r.widthBound, row.widthBound);
        EXPECT_EQ(r.heightBound, row.height);
    }
}

TEST(VX_BattleLayoutTest, MillimetresRoundHalvesUpAndLowDpiReadsAs96) {
    EXPECT_EQ(vxlayout::mmToPixels(7, 96), 26);
    EXPECT_EQ(vxlayout::mmToPixels(7, 160), 44);
    EXPECT_EQ(vxlayout::mmToPixels(7, 240), 66);
    EXPECT_EQ(vxlayout::mmToPixels(7, 320), 88);
    EXPECT_EQ(vxlayout::mmToPixels(12.7, 5), 3);  // 2.5 rounds up
    EXPECT_EQ(vxlayout::effectiveDpi(72), 96);
    EXPECT_EQ(vxlayout::effectiveDpi(0), 254);
    EXPECT_EQ(layoutOf(800, 480, 72).minItemSize, 26);
}

TEST(VX_BattleLayoutTest, ThreeBarReferenceStagePlacesEveryPiece) {
    const auto r = layoutOf(800, 480, 96);
    EXPECT_EQ(r.board, (Rect{146, 0, 507, 429}));
    EXPECT_EQ(r.leftSideBar, (Rect{0, 0, 146, 480}));
    EXPECT_EQ(r.rightSideBar, (Rect{654, 0, 146, 480}));
    EXPECT_EQ(r.bottomBar, (Rect{0, 429, 800, 51}));
    EXPECT_EQ(r.resourceBar, (Rect{657, 406, 143, 23}));
    EXPECT_EQ(r.lowerRightSideBar.y, 126);
    EXPECT_EQ(r.unitPortraits, (Rect{0, 0, 146, 122}));
    EXPECT_EQ(r.chatBox, (Rect{150, 400, 500, 25}));
    EXPECT_EQ(r.eventItemSize, 67);
    EXPECT_EQ(r.gridCenterX, 400);
    EXPECT_EQ(r.gridCenterY, 214);
    EXPECT_EQ(r.logWindow, (Rect{146, 0, 508, 429}));
    // The blocks' one row of buttons is centred in the bar below its top edge.
    EXPECT_EQ(r.leftBlock.y + r.leftBlock.height / 2, 429 + 3 + (51 - 3) / 2);
    EXPECT_EQ(r.rightBlock.x, 654);
}

TEST(VX_BattleLayoutTest, SideBarReferenceStagePlacesEveryPiece) {
    const auto r = layoutOf(800, 480, 160);
    EXPECT_EQ(r.kind, Kind::SideBar);
    EXPECT_EQ(r.board, (Rect{0, 0, 559, 473}));
    EXPECT_EQ(r.rightSideBar, (Rect{560, 0, 240, 480}));
    EXPECT_EQ(r.resourceBar, (Rect{563, 441, 237, 39}));
    EXPECT_EQ(r.lowerRightSideBar.y, 204);
    EXPECT_EQ(r.unitPortraitsHeight, 204);
    EXPECT_EQ(r.playersPaneHeight, 359);
    EXPECT_EQ(r.chatBox.width, 548);
    EXPECT_EQ(r.chatBox.height, 42);
    EXPECT_EQ(r.chatBox.y, 432);
    EXPECT_EQ(r.eventItemSize, 93);  // the open space of 560 limits it
    EXPECT_EQ(r.gridCenterX, 280);
    EXPECT_EQ(r.gridCenterY, 240);
    EXPECT_EQ(r.logWindow, (Rect{0, 0, 560, 480}));
}

TEST(VX_BattleLayoutTest, PortraitAndSquareStagesAlwaysGetABottomBar) {
    for (auto [w, h, dpi] : {std::tuple{300, 300, 320}, std::tuple{480, 800, 400}, std::tuple{600, 600, 96}}) {
        const auto r = layoutOf(w, h, dpi);
        ASSERT_TRUE(r.valid);
        EXPECT_TRUE(r.useBottomBar) << w << "x" << h << " at " << dpi;
    }
}

// A stage below 13 x 11 is never laid out; every size from there up gives sizes of at
// least one pixel and no piece of negative size, whatever the DPI.
TEST(VX_BattleLayoutTest, TinyStagesAreNotLaidOutAndSmallOnesNeverGoNegative) {
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 480}, std::pair{800, 0}, std::pair{12, 480}, std::pair{800, 10}})
        EXPECT_FALSE(layoutOf(w, h, 96).valid) << w << "x" << h;
    for (int w : {13, 14, 20, 40, 90, 200})
        for (int h : {11, 12, 17, 30, 75, 160})
            for (int dpi : {72, 96, 160, 320, 640}) {
                const auto r = layoutOf(w, h, dpi);
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(dpi));
                ASSERT_TRUE(r.valid);
                EXPECT_GE(r.itemSize, 1);
                EXPECT_GE(r.sideBarWidth, 1);
                EXPECT_GE(r.bottomBarHeight, 1);
                EXPECT_GE(r.squareSize, 1);
                EXPECT_TRUE(std::isfinite(r.maxScale));
                for (const Rect& rect : {r.board, r.rightSideBar, r.bottomBar, r.resourceBar, r.spellBar, r.chatBox,
                                         r.playersPane, r.usersList, r.logWindow, r.eventIndicator, r.diceRoller})
                    EXPECT_TRUE(rect.width >= 0 && rect.height >= 0);
            }
}

// The items grow after the board's square is chosen; the bottom bar grown with them must not
// cover the board's last row. It gives up its extra height first (1280 x 720: 75 becomes 71,
// the 649-pixel board ends where the bar begins), and its buttons still fit in it.
TEST(VX_BattleLayoutTest, TheBottomBarNeverCoversTheBoardsLastRow) {
    EXPECT_EQ(layoutOf(1280, 720, 96).bottomBarHeight, 71);
    EXPECT_EQ(layoutOf(1280, 720, 96).board.height, 649);
    for (int w : {640, 800, 1024, 1280, 1366, 1600, 1920, 2560})
        for (int h : {360, 480, 600, 720, 768, 900, 1080, 1440})
            for (int dpi : {96, 132, 160, 240}) {
                const auto r = layoutOf(w, h, dpi);
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(dpi));
                ASSERT_TRUE(r.valid);
                if (!r.useBottomBar) continue;
                EXPECT_LE(r.board.y + r.board.height, r.bottomBar.y);
                EXPECT_LE(r.spellBar.y + r.spellBar.height, h) << "the bar's items fit in it";
            }
}

// The whole-number steps are exact quotients, never doubles truncated: 1.15 x 100 is 115,
// and (1200 - 3) / 6.3 is 190, so 1248 x 1200 at 320 DPI fits its board at 49 per square.
TEST(VX_BattleLayoutTest, WholeNumberStepsAreExactQuotients) {
    const auto tall = layoutOf(1568, 1184, 96);
    EXPECT_EQ(tall.kind, Kind::BottomBar);
    EXPECT_EQ(tall.itemSize, 100);
    EXPECT_EQ(tall.bottomBarHeight, 115);
    const auto dense = layoutOf(1248, 1200, 320);
    EXPECT_EQ(dense.kind, Kind::SideBar);
    EXPECT_EQ(dense.squareSize, 49);
    EXPECT_EQ(dense.bottomBarHeight, 202);
    EXPECT_EQ(dense.itemSize, 121);  // the cap 1248 / 10.3
}

// On a portrait stage the board leaves an empty band above the bottom bar: the notice, the
// event pop-up and the dice are centred on the board, and the badges have a place under the
// card views. A landscape bottom-bar stage keeps the centre of the open space.
TEST(VX_BattleLayoutTest, PortraitStagesCentreThePopUpsOnTheBoardAndKeepTheBadgesBelowTheCards) {
    for (auto [w, h, dpi] : {std::tuple{480, 800, 160}, std::tuple{600, 960, 160}, std::tuple{480, 800, 96}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(dpi));
        const auto r = layoutOf(w, h, dpi);
        ASSERT_EQ(r.kind, Kind::BottomBar);
        const int boardMiddle = r.board.y + r.board.height / 2;
        EXPECT_EQ(r.gridCenterY, boardMiddle);
        for (const Rect& piece : {r.turnNotice, r.eventIndicator, r.diceRoller}) {
            EXPECT_NEAR(piece.y + piece.height / 2.0, boardMiddle, 1);
            EXPECT_GE(piece.y, r.board.y);
            EXPECT_LE(piece.y + piece.height, r.board.y + r.board.height);
        }
        ASSERT_TRUE(r.playersBelowCards);
        const Rect& badges = r.playersPaneBelowCards;
        EXPECT_GE(badges.y, r.lowerRightSideBar.y + r.sideBarWidth);
        EXPECT_LE(badges.y + badges.height, r.resourceBar.y);
        EXPECT_EQ(badges.height, r.playersPane.height);
    }
    const auto wide = layoutOf(1024, 768, 132);
    EXPECT_EQ(wide.gridCenterY, (768 - 73) / 2);
    EXPECT_FALSE(wide.playersBelowCards);
}

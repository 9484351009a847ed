/*
 * Checks the geometry of the mission dialog and of the pointer as plain calculations, without a
 * display. Each dialog test takes the input from base(), changes the fields it is about, calls
 * vxdialog::compute() and compares the result with numbers worked out by hand. Panel, text and
 * picture heights are measured from a base line, boxY, so places above it are negative. The
 * pointer test does the same for vxpointer::place() and placeOnSquare().
 */
#include <gtest/gtest.h>

#include "missions/VX_DialogLayout.hpp"
#include "missions/VX_PointerPlacement.hpp"

namespace {

// A stage 800 by 480 with the interface centred on it: (800 - 564) / 2 = 118. Fields not set here
// keep the defaults of Input, so a new default can shift the expected numbers.
vxdialog::Input base() {
    vxdialog::Input in;
    in.screenWidth = 800;
    in.interfaceWidth = 564;
    in.interfaceX = 118;
    in.defaultY = 420;
    in.maxHeight = 420;
    in.stageHeight = 480;
    in.textHeight = 40;
    return in;
}

}  // namespace

TEST(VX_DialogLayoutTest, PaneHeightTextAndPortraitFollowTheContent) {
    struct Row {
        const char* name;
        bool profile;
        std::vector<int> choices;
        double textHeight;
        double pane, textX, textWidth;
    } rows[] = {
        {"text only", false, {}, 40, 62, 10, 780},
        {"text and a choice", false, {80}, 40, 122, 10, 780},
        {"portrait lifts a short pane", true, {}, 40, 130, 130, 650},
        {"long text beats the portrait", true, {80}, 120, 202, 130, 650},
        {"half a pixel rounds up", false, {}, 40.5, 63, 10, 780},
    };
    // The pane is the text height plus 22, plus 60 when there are choices, and at least 130 with a
    // portrait: 40 + 22 = 62, which a portrait lifts to 130, while 120 + 22 + 60 = 202 is already
    // higher. 40.5 + 22 = 62.5 rounds up to 63.
    for (const auto& row : rows) {
        auto in = base();
        in.profileShown = row.profile;
        in.choiceWidths = row.choices;
        in.textHeight = row.textHeight;
        const auto r = vxdialog::compute(in);
        EXPECT_EQ(r.paneHeight, row.pane) << row.name;
        EXPECT_EQ(r.text.x, row.textX) << row.name;
        EXPECT_EQ(r.text.width, row.textWidth) << row.name;
        // text.y counts from the base line like panelY, so the difference is the distance from the
        // top of the pane.
        EXPECT_EQ(r.text.y - r.panelY, vxdialog::kTextTop) << row.name;
    }
}

TEST(VX_DialogLayoutTest, ChoicesReadLeftToRightInTheOrderTheyWereSet) {
    auto in = base();
    // activeChoices puts the last set first: choice 3 (width 90), 2 (70), 1 (100).
    in.choiceWidths = {90, 70, 100};
    // Placed from the right edge inwards with gaps of 10: width 90 spans 700 to 790, width 70
    // spans 620 to 690 and width 100 spans 510 to 610. On screen this reads as choices 1, 2, 3.
    const auto r = vxdialog::compute(in);
    ASSERT_EQ(r.choices.size(), 3u);
    EXPECT_EQ(r.choices[0].x + r.choices[0].width, 800 - 10);  // the third ends 10 from the right edge
    EXPECT_EQ(r.choices[1].x + r.choices[1].width, r.choices[0].x - 10);
    EXPECT_EQ(r.choices[2].x + r.choices[2].width, r.choices[1].x - 10);
    EXPECT_LT(r.choices[2].x, r.choices[1].x);
    for (const auto& c : r.choices) EXPECT_EQ(c.y, r.text.y + in.textHeight + 10);
}

// On a narrow stage a row of choices wider than the dialog is narrowed alike: every choice
// stays on the stage, in the same order, 10 apart.
TEST(VX_DialogLayoutTest, ARowOfChoicesTooWideForTheDialogIsNarrowedToFit) {
    auto in = base();
    in.screenWidthMode = true;
    in.screenWidth = 480;
    // 240 + 324, a gap of 10 and a margin of 10 at each end need 594, but the stage has 480. That
    // leaves 450 for the two widths together.
    in.choiceWidths = {240, 324};
    const auto r = vxdialog::compute(in);
    ASSERT_EQ(r.choices.size(), 2u);
    EXPECT_LE(r.choices[0].x + r.choices[0].width, 480 - 10);
    EXPECT_GE(r.choices[1].x, 10);
    EXPECT_EQ(r.choices[1].x + r.choices[1].width, r.choices[0].x - 10);
    EXPECT_LT(r.choices[0].width, 240);
    EXPECT_GT(r.choices[1].width, r.choices[0].width);
}

TEST(VX_DialogLayoutTest, PositionTopOnlyInInterfaceWidthWithoutACentredPicture) {
    struct Row {
        const char* name;
        bool screenWidth;
        const char* position;
        const char* image;
        bool atBottom;
        double boxX, boxY;
    } rows[] = {
        {"screen width stays at the bottom", true, "top", "", true, 0, 420},
        {"interface width at the bottom", false, "bottom", "", true, 118, 420},
        {"interface width at the top", false, "top", "", false, 118, 62},
        {"a centred picture forces the bottom", false, "top", "center", true, 118, 420},
        {"a left picture does not", false, "top", "left", false, 118, 62},
    };
    for (const auto& row : rows) {
        auto in = base();
        in.screenWidthMode = row.screenWidth;
        in.position = row.position;
        in.imageAlign = row.image;
        // Every row gets a picture size, even those without an alignment, so imageAlign alone
        // decides whether the top position is refused.
        in.imageWidth = in.imageHeight = 100;
        const auto r = vxdialog::compute(in);
        EXPECT_EQ(r.atBottom, row.atBottom) << row.name;
        EXPECT_EQ(r.boxX, row.boxX) << row.name;
        // At the top the base line lies one pane height down, at 62, which puts the upper edge of
        // the pane at 0.
        EXPECT_EQ(r.boxY, row.boxY) << row.name;
        // The panel's final place is one pane height above the base line either way.
        EXPECT_EQ(r.panelY, -r.paneHeight) << row.name;
        // At the top the panel starts at 62 - 124 = -62, wholly above the stage, and moves down to
        // 0. At the bottom it starts with its upper edge on the base line and moves up.
        EXPECT_EQ(r.panelStartY, row.atBottom ? 0 : -2 * r.paneHeight) << row.name;
        // The bar takes the end of the stage that the pane leaves free.
        EXPECT_EQ(r.topBarAtTop, row.atBottom) << row.name;
    }
}

TEST(VX_DialogLayoutTest, PicturesStandOnTheBaseLineOrOnThePane) {
    struct Row {
        const char* name;
        const char* align;
        bool drawn, autoSize, small;
        double x, y, w, h, startX;
    } rows[] = {
        // f = 1, two thirds of min(420, 480) = 280 high, 2:1 wide.
        {"left standing figure", "left", false, false, false, 0, -280, 560, 280, -560},
        {"right standing figure", "right", false, false, false, 240, -280, 560, 280, 800},
        {"small screen uses the whole height", "left", false, false, true, 0, -420, 840, 420, -840},
        // 420 - 62 = 358 of free height above the pane.
        {"centred picture stretched to the free height", "center", false, false, false, 42, -420, 716, 358, 42},
        {"centred drawn visual keeps its size", "center", true, false, false, 300, -262, 200, 200, 300},
        {"centred drawn visual sized square", "center", true, true, false, 221, -420, 358, 358, 221},
    };
    // Side figures end on the base line and start just outside the stage: at -560, minus their
    // width, on the left and at 800 on the right. Centred ones stand on the pane, whose top is at
    // -62, and start where they end: 358 high and 2:1 gives 716 wide, x = (800 - 716) / 2 = 42 and
    // y = -62 - 358 = -420. A drawn visual of 200 keeps its size, so its y is -62 - 200 = -262.
    for (const auto& row : rows) {
        auto in = base();
        in.imageAlign = row.align;
        in.imageIsDrawn = row.drawn;
        in.autoSize = row.autoSize;
        in.smallScreen = row.small;
        in.imageWidth = 200;
        in.imageHeight = row.drawn ? 200 : 100;
        const auto r = vxdialog::compute(in);
        EXPECT_EQ(r.image.x, row.x) << row.name;
        EXPECT_EQ(r.image.y, row.y) << row.name;
        EXPECT_EQ(r.image.width, row.w) << row.name;
        EXPECT_EQ(r.image.height, row.h) << row.name;
        EXPECT_EQ(r.imageStartX, row.startX) << row.name;
    }
    auto in = base();
    in.imageAlign = "center";
    in.imageWidth = in.imageHeight = 100;
    const auto r = vxdialog::compute(in);
    EXPECT_TRUE(r.backingShown);
    // The backing fills the free space behind a centred picture: the full 800 across, from -420
    // down to the top of the pane at -62.
    EXPECT_EQ(r.backing.y, -420);
    EXPECT_EQ(r.backing.height, 358);
    EXPECT_EQ(r.backing.width, 800);
}

TEST(VX_PointerPlacementTest, TheTipTouchesTheMiddleOfTheChosenEdge) {
    struct Row {
        const char* side;
        double rotation, tipX, tipY;
    } rows[] = {
        {"top", -90, 60, 20},
        {"bottom", 90, 60, 60},
        {"right", 0, 100, 40},
        {"left", 180, 20, 40},
        {"anything else", -90, 60, 20},
    };
    for (const auto& row : rows) {
        // The rectangle spans 20 to 100 across and 20 to 60 down, so its middle is at 60, 40. An
        // unknown side is treated as "top".
        const auto p = vxpointer::place(row.side, 20, 20, 80, 40);
        EXPECT_EQ(p.rotation, row.rotation) << row.side;
        EXPECT_EQ(p.tipX, row.tipX) << row.side;
        EXPECT_EQ(p.tipY, row.tipY) << row.side;
    }
    // Here the tip lands on 4.5 * 64 = 288 and 5.5 * 64 = 352, the middle of the square when
    // squares count from 0, and the side still sets the rotation.
    const auto square = vxpointer::placeOnSquare("left", 4, 5, 64);
    EXPECT_EQ(square.rotation, 180);
    EXPECT_EQ(square.tipX, 288);
    EXPECT_EQ(square.tipY, 352);
}

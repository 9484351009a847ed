/*
 * Checks the pixel sizes that two layout calculations derive from a window's width, height and
 * DPI. The chat lobby picks a wide or narrow form from the size of its touch items, and the menu
 * screens derive their top band from theirs. Both are pure calculations, so each table row holds a
 * screen and its expected whole-pixel results.
 */
#include "shell/screens/chatLobbyAssets/VX_ChatLobbyLayout.hpp"

#include <gtest/gtest.h>

TEST(ChatLobbyLayout, WideAndNarrowFormsByTheItemSize) {
    struct Case {
        int w, h;
        double dpi;
        bool narrow;
        int item, list, info, label, chatW, chatH, listH, row;
    };
    // Wide forms take two list widths off the chat, 800 - 2 * 190 + 2 = 422; narrow ones take one,
    // 800 - 226 + 2 = 576. At 480 wide the item is 72 * 480 / 800 = 43.2, cut to 43.
    for (const auto& c : {
             // 7 mm at 160 DPI is 44 pixels, raised to 50; 7 items are not more than half of 800.
             Case{800, 480, 160, false, 50, 190, 70, 30, 422, 328, 328, 43},
             Case{800, 480, 96, false, 50, 190, 70, 30, 422, 328, 328, 43},
             // 7 mm at 320 DPI is 88 pixels; 616 exceed 400: narrow, the item 72/800 of the width.
             Case{800, 480, 320, true, 72, 226, 72, 30, 576, 303, 264, 52},
             Case{1280, 800, 160, false, 50, 190, 70, 30, 902, 648, 648, 43},
             Case{480, 800, 160, true, 43, 135, 43, 18, 347, 694, 672, 31},
         }) {
        const auto l = VX_ChatLobbyLayout::compute(c.w, c.h, c.dpi);
        EXPECT_EQ(l.narrow, c.narrow) << c.w << "x" << c.h << "@" << c.dpi;
        EXPECT_EQ(l.itemSize, c.item) << c.w << "@" << c.dpi;
        EXPECT_EQ(l.listWidth, c.list) << c.w << "@" << c.dpi;
        EXPECT_EQ(l.infoPaneHeight, c.info) << c.w << "@" << c.dpi;
        EXPECT_EQ(l.labelPaneHeight, c.label) << c.w << "@" << c.dpi;
        EXPECT_EQ(l.chatPaneWidth, c.chatW) << c.w << "@" << c.dpi;
        EXPECT_EQ(l.chatPaneHeight, c.chatH) << c.w << "@" << c.dpi;
        EXPECT_EQ(l.listHeight, c.listH) << c.w << "@" << c.dpi;
        EXPECT_EQ(l.rowHeight, c.row) << c.w << "@" << c.dpi;
        // The chat pane overlaps the list by two pixels.
        EXPECT_EQ(l.chatPaneX, l.listWidth - 2);
        EXPECT_EQ(l.chatPaneY, l.navButtonBlockHeight + l.infoPaneHeight + l.labelPaneHeight);
    }
}

TEST(ChatLobbyLayout, MenuScreensShareTheTopBandRule) {
    struct Case {
        int w, h;
        double dpi;
        int item, spacer, backWidth, band;
    };
    // The other sizes follow from the item: the back button is 3.5 items wide, 41 giving 143, and
    // the band is the item plus a spacer above and below, 41 + 2 * 3 = 47.
    for (const auto& c : {
             Case{640, 400, 320, 41, 3, 143, 47},  // below 800 wide: 52/800 of the width, whatever the DPI
             Case{800, 480, 160, 44, 4, 154, 52},  // 7 mm
             Case{800, 480, 120, 40, 4, 140, 48},  // the lower bound
             Case{1024, 600, 96, 40, 4, 140, 48},
         }) {
        const auto l = VX_MenuLayout::compute(c.w, c.h, c.dpi);
        EXPECT_EQ(l.itemSize, c.item) << c.w << "@" << c.dpi;
        EXPECT_EQ(l.spacer, c.spacer) << c.w << "@" << c.dpi;
        EXPECT_EQ(l.backWidth, c.backWidth) << c.w << "@" << c.dpi;
        EXPECT_EQ(l.topBandHeight, c.band) << c.w << "@" << c.dpi;
        EXPECT_EQ(l.contentHeight, c.h - c.band);
        EXPECT_EQ(l.backX, l.spacer);
    }
}

/*
 * Works out pixel rectangles for the chat lobby and for the self-laid menu screens from stage
 * width, height and DPI. Both begin with an item of about seven millimetres, and the other sizes
 * are built from it, so the assignments have to stay in their order.
 */
#include "shell/screens/chatLobbyAssets/VX_ChatLobbyLayout.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kItemMillimetres = 7;
constexpr int kItemsInARow = 7;

int cut(double v) {
    return static_cast<int>(std::floor(v));
}

int sevenMillimetres(double dpi) {
    return static_cast<int>(std::lround(dpi * kItemMillimetres / kMillimetresPerInch));
}

}  // namespace

VX_ChatLobbyLayout VX_ChatLobbyLayout::compute(int W, int H, double dpi) {
    VX_ChatLobbyLayout l;
    const int item = std::max(sevenMillimetres(dpi), absMinItemSize);
    // Seven items must fit in half the stage. At 160 dpi an item is 44 pixels, raised to 50; seven
    // make 350, so a 640 wide stage is narrow and its item becomes 57, from the width alone.
    l.narrow = item * kItemsInARow > W / 2.0;
    if (l.narrow) {
        l.itemSize = cut(72.0 / 800 * W);
        l.listWidth = cut(l.itemSize * 3 * minSpacing);
        l.infoPaneHeight = l.itemSize;
    } else {
        l.itemSize = item;
        l.listWidth = cut(l.itemSize * 3.8);
        l.infoPaneHeight = cut(l.itemSize * 1.4);
    }
    l.navButtonBlockHeight = cut(l.itemSize * minSpacing);
    l.labelPaneHeight = cut(l.infoPaneHeight * 3 / 7.0);
    const int bands = l.infoPaneHeight + l.navButtonBlockHeight + l.labelPaneHeight;
    // The narrow list gives up the height of the toggle buttons, the same expression as
    // toggleButtonHeight below.
    l.listHeight = l.narrow ? H - bands - cut(l.itemSize * 4 / 7.0) + 2 : H - bands;
    l.chatPaneWidth = l.narrow ? W - l.listWidth + 2 : W - 2 * l.listWidth + 2;
    l.chatPaneHeight = H - bands;
    l.chatPaneX = l.listWidth - 2;
    l.chatPaneY = bands;
    l.listY = bands;
    l.rowHeight = cut(l.listWidth * 52 / 226.0);
    l.chatInputHeight = cut(l.itemSize * 4 / 7.0);
    l.toggleButtonWidth = cut(l.listWidth / 2.0);
    l.toggleButtonHeight = cut(l.itemSize * 4 / 7.0);
    return l;
}

VX_MenuLayout VX_MenuLayout::compute(int W, int H, double dpi) {
    VX_MenuLayout l;
    l.itemSize = std::max(sevenMillimetres(dpi), minItemSize);
    // Below 800 the width alone decides: 400 gives an item of 26, under minItemSize, and a spacer
    // of 2.
    if (W < 800) {
        l.itemSize = cut(52.0 / 800 * W);
        l.headerScale = W / 800.0;
        l.spacer = cut(4.0 * W / 800);
    } else {
        l.spacer = 4;
    }
    l.backX = l.backY = l.spacer;
    l.backWidth = cut(3.5 * l.itemSize);
    l.backHeight = l.itemSize;
    l.topBandHeight = 2 * l.spacer + l.itemSize;
    l.contentY = l.topBandHeight;
    l.contentHeight = H - l.topBandHeight;
    return l;
}

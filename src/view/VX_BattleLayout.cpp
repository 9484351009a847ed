#include "view/VX_BattleLayout.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace vxlayout {

namespace {

constexpr double kMinSpacing = 1.05;  // every item is given 5 % of its size as spacing
constexpr double kMinItemMm = 7;
constexpr int kBorder = 3;  // inner edge of a side bar, top edge of the bottom bar
constexpr double kMmPerInch = 25.4;
constexpr int kDefaultDpi = 254;
constexpr int kLowDpi = 72, kLowDpiReadAs = 96;
constexpr double kBottomBarOfItem = 1.15;
constexpr double kThreeItemsGap = 1.1;
constexpr double kCapThreeBar = 13.6, kCapOther = 10.3;
constexpr double kMinMaxScale = 1.25;
// Authored sizes the formulas keep the proportions of.
constexpr double kResourceBarAspect = 39.0 / 234.0;
constexpr double kUnitCardAspect = 204.0 / 234.0;
constexpr double kPortraitAspect = 91.0 / 70.0;
constexpr double kChatBoxAspect = 40.0 / 70.0;
constexpr double kNoticeWidth = 505.0 / 800.0, kNoticeHeight = 105.0 / 480.0;
constexpr double kBadgeAspect = 70.0 / 278.0;
constexpr int kBadgeRows = 8;
constexpr int kSpellBarSlots = 7;
constexpr double kUsersListInset = 1.8;
constexpr double kEventItemOfItem = 1.5, kEventIndicatorWidth = 3 * 1.2;
constexpr int kEventItemsInOpenSpace = 6;
constexpr double kDiceWidth = 3.5, kDiceHeight = 2.5;

// Stored values are truncated toward zero.
int T(double v) {
    return static_cast<int>(std::trunc(v));
}
int atLeast(int v, int low) {
    return std::max(v, low);
}

// Steps 1 to 11: the kind of layout and the sizes.
void chooseSizes(const Input& in, Result& r) {
    const int W = in.width, H = in.height;
    const double gw = in.gridWidth, gh = in.gridHeight;
    r.numItemsPerWidth = 3;
    r.numItemsPerHeight = 6;
    r.minItemSize = mmToPixels(kMinItemMm, r.dpi);
    const int m = r.minItemSize;
    // Step 2: the minimum arrangement.
    r.minPaneWidth = T(kBorder + 3 * kMinSpacing * m);
    r.minPaneHeight = T(kBorder + gh * m + kMinSpacing * m);
    r.minGridWidth = T(gw * m);
    r.minGridHeight = T(gh * m);
    int aw = W - r.minGridWidth - r.minPaneWidth;
    int ah = H - r.minPaneHeight;
    int s = 0;
    // Step 3.
    if ((aw < 0 || ah < 0) && W > H) {
        s = T((H - kBorder) / (6 * kMinSpacing));
        r.minPaneWidth = T(kBorder + 3 * kMinSpacing * s);
        r.minPaneHeight = T(kBorder + 6 * kMinSpacing * s);
        int c = H / in.gridHeight;
        if (W - r.minPaneWidth < in.gridWidth * c) c = T(double(W - r.minPaneWidth) / gw);
        c = atLeast(c, 1);
        r.minGridWidth = in.gridWidth * c;
        r.minGridHeight = in.gridHeight * c;
    } else {
        r.useBottomBar = true;
        const double ratio = double(r.minGridWidth + r.minPaneWidth) / r.minPaneHeight;
        if (double(W) / H > ratio)
            s = T((H - kBorder) / (gh + kMinSpacing));
        else
            s = T((W - kBorder) / (gw + 3 * kMinSpacing));
        s = atLeast(s, 1);
        r.minGridWidth = T(gw * s);
        r.minGridHeight = T(gh * s);
        r.minPaneWidth = T(kBorder + 3 * kMinSpacing * s);
        r.minPaneHeight = T(kBorder + gh * s + kMinSpacing * s);
    }
    // Steps 4 to 6.
    aw = W - r.minGridWidth - r.minPaneWidth;
    ah = H - r.minPaneHeight;
    if (r.useBottomBar && aw >= r.minPaneWidth) {
        r.useLeftSideBar = true;
        aw = W - r.minGridWidth - 2 * r.minPaneWidth;
    }
    if (r.useLeftSideBar) r.numItemsPerWidth = 6;
    if (r.useBottomBar) r.numItemsPerHeight = r.useLeftSideBar ? 7 : 10;
    r.availableWidth = aw;
    r.availableHeight = ah;
    // Step 7: growth of the items.
    const double nw = r.numItemsPerWidth, nh = r.numItemsPerHeight;
    int inc = 0;
    if (aw >= ah) {
        inc = T(aw / (kMinSpacing * nw));
        if ((s + inc) * kMinSpacing * nh > H || inc > ah) inc = ah;
        if ((s + inc) * kMinSpacing * nh > H) inc = T(ah / (kMinSpacing * nh));
    } else {
        inc = T(ah / (kMinSpacing * nw));
        if (inc * kMinSpacing * nw > aw) inc = T(aw / (kMinSpacing * nw));
    }
    s = atLeast(s + inc, 1);
    // Step 8.
    r.bottomBarHeight = atLeast(std::min(T(ah + kMinSpacing * s + kBorder), T(kBottomBarOfItem * s)), 1);
    // Step 9.
    int byWidth = r.useLeftSideBar ? T(aw / 2.0 + r.minPaneWidth) : aw + r.minPaneWidth;
    if (2 * byWidth > H) byWidth = r.useBottomBar ? T((H - r.bottomBarHeight) / 2.0) : T(H / 2.0);
    // Step 10.
    const int cap = T(W / (r.useLeftSideBar ? kCapThreeBar : kCapOther));
    s = atLeast(std::min(s, cap), 1);
    // The items grew in step 7 after the board's square was chosen, and the bar with them:
    // it may not cover the board's last row. It gives up its extra height first, down to
    // what its buttons need; a board still too tall gets a smaller square.
    if (r.useBottomBar && r.minGridHeight > H - r.bottomBarHeight) {
        const int room = H - r.minGridHeight;
        if (room >= s + kBorder) {
            r.bottomBarHeight = room;
        } else {
            const int c = atLeast((H - r.bottomBarHeight) / in.gridHeight, 1);
            r.minGridWidth = in.gridWidth * c;
            r.minGridHeight = in.gridHeight * c;
        }
    }
    // Step 11.
    const int byItems = 3 * T(kThreeItemsGap * s) + kBorder;
    r.itemSize = s;
    r.sideBarWidth = atLeast(std::min(byWidth, byItems), 1);
    r.kind = r.useLeftSideBar ? Kind::ThreeBar : r.useBottomBar ? Kind::BottomBar : Kind::SideBar;
}

// Steps 12 to 29 and the fixed placement: where each piece stands on the stage.
void placePieces(Result& r) {
    const int W = r.screenWidth, H = r.screenHeight;
    const int s = r.itemSize, b = r.sideBarWidth, h = r.bottomBarHeight;
    const bool bottom = r.useBottomBar, three = r.useLeftSideBar;
    r.gap = T(s * (kMinSpacing - 1));
    r.resourceBarHeight = atLeast(T((b - kBorder) * kResourceBarAspect), 0);
    const int g = r.gap, rb = r.resourceBarHeight;
    const int foot = bottom ? H - h : H;  // the top of the bottom bar, or the stage foot
    r.gridCenterX = W / 2;
    r.gridCenterY = bottom ? (H - h) / 2 : H / 2;
    // Step 13: bottom bar and its blocks.
    r.bottomBar = {0, H - h, W, h};
    const int blockY = T((h - kBorder - b) / 2.0) + (H - h) + kBorder;
    r.leftBlock = {0, blockY, b, b};
    r.rightBlock = {W - b, blockY, b, b};
    // Step 14: the board and the open space.
    const int q = atLeast(std::min(r.minGridWidth / 13, r.minGridHeight / 11), 1);
    r.squareSize = q;
    if (three) {
        r.leftSideBar = {0, 0, b, H};
        r.leftPaneOpenPosition = 0;
        r.openSpace = atLeast(W - 2 * b, 0);
        r.board = {T((W - 13 * q) / 2.0), 0, 13 * q, 11 * q};
    } else {
        r.openSpace = atLeast(W - b, 0);
        r.gridCenterX = r.openSpace / 2;
        r.board = {0, 0, 13 * q, 11 * q};
    }
    const int O = r.openSpace, cx = r.gridCenterX, cy = r.gridCenterY;
    // Steps 15 to 17: right side bar, resource bar, holders.
    r.rightSideBar = {W - b, 0, b, H};
    r.rightPaneOpenPosition = W - b;
    r.resourceBar = {W - b + kBorder, foot - rb, atLeast(b - kBorder, 0), rb};
    r.upperRightSideBar = {W - b + kBorder, 0, atLeast(b - kBorder, 0), b};
    r.lowerRightSideBar = {W - b + kBorder, kBorder + b - rb, atLeast(b - kBorder, 0), b};
    // Step 18: spell bar.
    const int spellX = bottom ? T((W - kSpellBarSlots * s) / 2.0) : T(cx - kSpellBarSlots * s / 2.0);
    r.spellBar = {spellX, T((h - kBorder - s) / 2.0) + (H - h) + kBorder, kSpellBarSlots * s, s};
    // Steps 20 and 21: portraits and cards.
    r.unitPortraitsHeight = T(kPortraitAspect * s * kMinSpacing * 2);
    const int U = r.unitPortraitsHeight;
    r.unitCard = {r.upperRightSideBar.x, 0, b, T(b * kUnitCardAspect)};
    r.spellCard = {r.upperRightSideBar.x, 0, b, b};
    // Step 22: players pane (eight badge rows, kept in proportion).
    int P = three ? H - g - h - U : bottom ? H - g - h - U - rb : T(H - kMinSpacing * s - g - rb);
    P = atLeast(P, 0);
    r.playersPaneHeight = P;
    int row = P / kBadgeRows;
    if (row > 0 && double(b) / row < 1 / kBadgeAspect) row = T(b * kBadgeAspect);
    const int drawnPlayers = row * kBadgeRows;
    // Step 23: users list.
    const int L = atLeast(three ? T(drawnPlayers - kUsersListInset * s)
                                : bottom ? T(P - kUsersListInset * s) : T(H - kUsersListInset * s - rb),
                          0);
    // Fixed placement by layout (step 30).
    if (three) {
        r.unitPortraits = {0, 0, b, U};
        r.playersPane = {-1, (H - h) - drawnPlayers, b, drawnPlayers};
        r.usersList = {0, (H - h) - drawnPlayers, atLeast(b - kBorder, 0), L};
        r.userActionsPane = {0, (H - h) - b, b, b};
    } else if (bottom) {
        r.unitPortraits = {W - b + kBorder, 0, b, U};
        r.upperRightSideBar.y = U;
        r.lowerRightSideBar.y = U + kBorder + b - rb;
        r.playersPane = {r.upperRightSideBar.x - 2, U, b, drawnPlayers};
        r.usersList = {r.upperRightSideBar.x, U, atLeast(b - kBorder, 0), L};
        r.userActionsPane = {W - b, (H - h) - b - rb, b, b};
    } else {
        r.unitPortraits = {r.upperRightSideBar.x, 0, b, U};
        r.playersPane = {r.upperRightSideBar.x - 2, 0, b, drawnPlayers};
        r.usersList = {r.upperRightSideBar.x, 0, atLeast(b - kBorder, 0), L};
        r.userActionsPane = r.lowerRightSideBar;
    }
    r.unitCard.y = r.spellCard.y = r.upperRightSideBar.y;
    // Steps 24 to 28: chat box, notice, event indicator, dice, log window.
    const int chatW = atLeast(O - 4 * g, 0), chatH = T(kChatBoxAspect * s);
    r.chatBox = {T(cx - chatW / 2.0), foot - chatH - 2 * g, chatW, chatH};
    const int noticeW = T(kNoticeWidth * W), noticeH = T(kNoticeHeight * H);
    r.turnNotice = {T(cx - noticeW / 2.0), T(cy - noticeH / 2.0), noticeW, noticeH};
    int e = T(kEventItemOfItem * s);
    if (kEventItemsInOpenSpace * e > O) e = O / kEventItemsInOpenSpace;
    r.eventItemSize = e;
    const int eventW = T(e * kEventIndicatorWidth);
    r.eventIndicator = {T(cx - eventW / 2.0), T(cy - e / 2.0), eventW, e};
    const int diceW = T(kDiceWidth * e), diceH = T(kDiceHeight * e);
    r.diceRoller = {T(cx - diceW / 2.0), T(cy - diceH / 2.0), diceW, diceH};
    r.logWindow = {T(cx - O / 2.0), 0, O, foot};
    // Step 29: zoom limits.
    r.maxScale = std::max(kMinMaxScale, double(r.minItemSize) / q);
    r.widthBound = three ? W : W - b;
    r.heightBound = H;
}

void line(std::ostringstream& out, const char* name, const Rect& rect) {
    out << name << " " << rect.x << " " << rect.y << " " << rect.width << " " << rect.height << "\n";
}

}  // namespace

int effectiveDpi(int deviceDpi) {
    if (deviceDpi <= 0) return kDefaultDpi;
    return deviceDpi == kLowDpi ? kLowDpiReadAs : deviceDpi;
}

int mmToPixels(double millimetres, int dpi) {
    return static_cast<int>(std::floor(dpi * millimetres / kMmPerInch + 0.5));
}

Result compute(const Input& in) {
    Result r;
    // A stage below one pixel per square has nothing to lay out: the caller keeps its last layout.
    if (in.width < kMinStageWidth || in.height < kMinStageHeight || in.gridWidth <= 0 || in.gridHeight <= 0)
        return r;
    r.screenWidth = in.width;
    r.screenHeight = in.height;
    r.dpi = effectiveDpi(in.dpi);
    chooseSizes(in, r);
    placePieces(r);
    r.valid = true;
    return r;
}

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::SideBar:
            return "side-bar";
        case Kind::BottomBar:
            return "bottom-bar";
        case Kind::ThreeBar:
            return "three-bar";
    }
    return "side-bar";
}

std::string describe(const Result& r) {
    std::ostringstream out;
    if (!r.valid) {
        out << "layout none\n";
        return out.str();
    }
    out << "stage " << r.screenWidth << " " << r.screenHeight << "\n";
    out << "dpi " << r.dpi << "\n";
    out << "m " << r.minItemSize << "\n";
    out << "layout " << kindName(r.kind) << "\n";
    out << "s " << r.itemSize << "\n";
    out << "b " << r.sideBarWidth << "\n";
    out << "h " << r.bottomBarHeight << "\n";
    out << "q " << r.squareSize << "\n";
    out << "maxScale " << r.maxScale << "\n";
    out << "widthBound " << r.widthBound << "\n";
    out << "heightBound " << r.heightBound << "\n";
    out << "center " << r.gridCenterX << " " << r.gridCenterY << "\n";
    line(out, "board", r.board);
    if (r.useLeftSideBar) line(out, "leftSideBar", r.leftSideBar);
    line(out, "rightSideBar", r.rightSideBar);
    if (r.useBottomBar) {
        line(out, "bottomBar", r.bottomBar);
        line(out, "leftBottomBarBlock", r.leftBlock);
        line(out, "rightBottomBarBlock", r.rightBlock);
    }
    line(out, "resourceBar", r.resourceBar);
    line(out, "upperRightSideBar", r.upperRightSideBar);
    line(out, "lowerRightSideBar", r.lowerRightSideBar);
    line(out, "spellBar", r.spellBar);
    line(out, "unitProfilePane", r.unitPortraits);
    line(out, "playersPane", r.playersPane);
    line(out, "chatInputBox", r.chatBox);
    line(out, "notificationBox", r.turnNotice);
    line(out, "eventIndicator", r.eventIndicator);
    line(out, "diceRoller", r.diceRoller);
    line(out, "logWindow", r.logWindow);
    return out.str();
}

}  // namespace vxlayout

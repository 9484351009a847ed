#include "view/VX_BattleLayout.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace vxlayout {

namespace {

// The Part's decimal factors as exact fractions: every quotient is taken in whole numbers,
// so a product such as 1.15 x 100 is 115 and never 114.99... truncated to 114.
constexpr long long kSpacingNum = 21, kSpacingDen = 20;  // 1.05: each item is given 5 % of its size as spacing
constexpr double kMinItemMm = 7;
constexpr int kBorder = 3;  // inner edge of a side bar, top edge of the bottom bar
constexpr double kMmPerInch = 25.4;
constexpr int kDefaultDpi = 254;
constexpr int kLowDpi = 72, kLowDpiReadAs = 96;
constexpr long long kBottomBarNum = 23, kBottomBarDen = 20;  // 1.15
constexpr long long kThreeItemsNum = 11, kThreeItemsDen = 10;  // 1.1
constexpr long long kCapThreeBarNum = 5, kCapThreeBarDen = 68;  // W / 13.6
constexpr long long kCapOtherNum = 10, kCapOtherDen = 103;  // W / 10.3
constexpr double kMinMaxScale = 1.25;
// Authored sizes the formulas keep the proportions of.
constexpr long long kResourceBarW = 234, kResourceBarH = 39;
constexpr long long kUnitCardW = 234, kUnitCardH = 204;
constexpr long long kPortraitW = 70, kPortraitH = 91;
constexpr long long kChatBoxItem = 70, kChatBoxH = 40;
constexpr long long kNoticeW = 505, kNoticeRefW = 800, kNoticeH = 105, kNoticeRefH = 480;
constexpr long long kBadgeW = 278, kBadgeH = 70;
constexpr int kBadgeRows = 8;
constexpr int kSpellBarSlots = 7;
constexpr long long kUsersListInsetNum = 9, kUsersListInsetDen = 5;  // 1.8
constexpr long long kEventItemNum = 3, kEventItemDen = 2;  // 1.5
constexpr long long kEventWidthNum = 18, kEventWidthDen = 5;  // 3 x 1.2
constexpr int kEventItemsInOpenSpace = 6;
constexpr long long kDiceWidthNum = 7, kDiceHeightNum = 5, kDiceDen = 2;  // 3.5 and 2.5

// A stored value: the exact quotient, truncated toward zero (as C++ integer division does).
int Q(long long num, long long den) {
    return static_cast<int>(num / den);
}
// Truncated n x 1.05.
int spaced(long long n) {
    return Q(n * kSpacingNum, kSpacingDen);
}
// Truncated (a - b / 2): the left or top edge of a piece of size b centred on a.
int centredAt(int a, int size) {
    return Q(2LL * a - size, 2);
}
int atLeast(int v, int low) {
    return std::max(v, low);
}

// Steps 1 to 11: the kind of layout and the sizes.
void chooseSizes(const Input& in, Result& r) {
    const long long W = in.width, H = in.height;
    const long long gw = in.gridWidth, gh = in.gridHeight;
    r.numItemsPerWidth = 3;
    r.numItemsPerHeight = 6;
    r.minItemSize = mmToPixels(kMinItemMm, r.dpi);
    const long long m = r.minItemSize;
    // Pane width 3 + 3 x 1.05 x n, pane height 3 + rows x n + 1.05 x n, both truncated.
    auto paneWidth = [](long long n) { return Q(kBorder * kSpacingDen + 3 * kSpacingNum * n, kSpacingDen); };
    auto paneHeight = [gh](long long n) {
        return Q(kBorder * kSpacingDen + gh * n * kSpacingDen + kSpacingNum * n, kSpacingDen);
    };
    // Step 2: the minimum arrangement.
    r.minPaneWidth = paneWidth(m);
    r.minPaneHeight = paneHeight(m);
    r.minGridWidth = static_cast<int>(gw * m);
    r.minGridHeight = static_cast<int>(gh * m);
    int aw = static_cast<int>(W - r.minGridWidth - r.minPaneWidth);
    int ah = static_cast<int>(H - r.minPaneHeight);
    long long s = 0;
    // Step 3.
    if ((aw < 0 || ah < 0) && W > H) {
        s = Q((H - kBorder) * kSpacingDen, 6 * kSpacingNum);
        r.minPaneWidth = paneWidth(s);
        r.minPaneHeight = Q(kBorder * kSpacingDen + 6 * kSpacingNum * s, kSpacingDen);
        long long c = H / gh;
        if (W - r.minPaneWidth < gw * c) c = (W - r.minPaneWidth) / gw;
        c = std::max(c, 1LL);
        r.minGridWidth = static_cast<int>(gw * c);
        r.minGridHeight = static_cast<int>(gh * c);
    } else {
        r.useBottomBar = true;
        // W / H > (grid width + pane width) / pane height, both sides positive.
        if (W * r.minPaneHeight > (r.minGridWidth + r.minPaneWidth) * H)
            s = Q((H - kBorder) * kSpacingDen, gh * kSpacingDen + kSpacingNum);
        else
            s = Q((W - kBorder) * kSpacingDen, gw * kSpacingDen + 3 * kSpacingNum);
        s = std::max(s, 1LL);
        r.minGridWidth = static_cast<int>(gw * s);
        r.minGridHeight = static_cast<int>(gh * s);
        r.minPaneWidth = paneWidth(s);
        r.minPaneHeight = paneHeight(s);
    }
    // Steps 4 to 6.
    aw = static_cast<int>(W - r.minGridWidth - r.minPaneWidth);
    ah = static_cast<int>(H - r.minPaneHeight);
    if (r.useBottomBar && aw >= r.minPaneWidth) {
        r.useLeftSideBar = true;
        aw = static_cast<int>(W - r.minGridWidth - 2 * r.minPaneWidth);
    }
    if (r.useLeftSideBar) r.numItemsPerWidth = 6;
    if (r.useBottomBar) r.numItemsPerHeight = r.useLeftSideBar ? 7 : 10;
    r.availableWidth = aw;
    r.availableHeight = ah;
    // Step 7: growth of the items; x x 1.05 x n > H is compared as 21 x n > 20 H.
    const long long nw = r.numItemsPerWidth, nh = r.numItemsPerHeight;
    auto rowsExceed = [&](long long item, long long n, long long limit) {
        return item * kSpacingNum * n > limit * kSpacingDen;
    };
    long long inc = 0;
    if (aw >= ah) {
        inc = Q(aw * kSpacingDen, kSpacingNum * nw);
        if (rowsExceed(s + inc, nh, H) || inc > ah) inc = ah;
        if (rowsExceed(s + inc, nh, H)) inc = Q(ah * kSpacingDen, kSpacingNum * nh);
    } else {
        inc = Q(ah * kSpacingDen, kSpacingNum * nw);
        if (rowsExceed(inc, nw, aw)) inc = Q(aw * kSpacingDen, kSpacingNum * nw);
    }
    s = std::max(s + inc, 1LL);
    // Step 8.
    const int barByRoom = Q(ah * kSpacingDen + kSpacingNum * s + kBorder * kSpacingDen, kSpacingDen);
    r.bottomBarHeight = atLeast(std::min(barByRoom, Q(kBottomBarNum * s, kBottomBarDen)), 1);
    // Step 9.
    int byWidth = r.useLeftSideBar ? Q(aw + 2LL * r.minPaneWidth, 2) : aw + r.minPaneWidth;
    if (2LL * byWidth > H) byWidth = r.useBottomBar ? Q(H - r.bottomBarHeight, 2) : Q(H, 2);
    // Step 10.
    const int cap = r.useLeftSideBar ? Q(W * kCapThreeBarNum, kCapThreeBarDen) : Q(W * kCapOtherNum, kCapOtherDen);
    int item = atLeast(std::min(static_cast<int>(s), cap), 1);
    // The items grew in step 7 after the board's square was chosen, and the bar with them:
    // it may not cover the board's last row. It gives up its extra height first, down to
    // what its buttons need; a board still too tall gets a smaller square.
    if (r.useBottomBar && r.minGridHeight > H - r.bottomBarHeight) {
        const int room = static_cast<int>(H - r.minGridHeight);
        if (room >= item + kBorder) {
            r.bottomBarHeight = room;
        } else {
            const int c = atLeast(static_cast<int>((H - r.bottomBarHeight) / gh), 1);
            r.minGridWidth = static_cast<int>(gw * c);
            r.minGridHeight = static_cast<int>(gh * c);
        }
    }
    // Step 11.
    const int byItems = 3 * Q(kThreeItemsNum * item, kThreeItemsDen) + kBorder;
    r.itemSize = item;
    r.sideBarWidth = atLeast(std::min(byWidth, byItems), 1);
    r.kind = r.useLeftSideBar ? Kind::ThreeBar : r.useBottomBar ? Kind::BottomBar : Kind::SideBar;
}

// Steps 12 to 29 and the fixed placement: where each piece stands on the stage.
void placePieces(Result& r) {
    const int W = r.screenWidth, H = r.screenHeight;
    const int s = r.itemSize, b = r.sideBarWidth, h = r.bottomBarHeight;
    const bool bottom = r.useBottomBar, three = r.useLeftSideBar;
    r.gap = spaced(s) - s;
    r.resourceBarHeight = atLeast(Q(static_cast<long long>(b - kBorder) * kResourceBarH, kResourceBarW), 0);
    const int g = r.gap, rb = r.resourceBarHeight;
    const int foot = bottom ? H - h : H;  // the top of the bottom bar, or the stage foot
    r.gridCenterX = W / 2;
    r.gridCenterY = bottom ? (H - h) / 2 : H / 2;
    // Step 13: bottom bar and its blocks.
    r.bottomBar = {0, H - h, W, h};
    const int blockY = Q(h - kBorder - b, 2) + (H - h) + kBorder;
    r.leftBlock = {0, blockY, b, b};
    r.rightBlock = {W - b, blockY, b, b};
    // Step 14: the board and the open space.
    const int q = atLeast(std::min(r.minGridWidth / 13, r.minGridHeight / 11), 1);
    r.squareSize = q;
    if (three) {
        r.leftSideBar = {0, 0, b, H};
        r.leftPaneOpenPosition = 0;
        r.openSpace = atLeast(W - 2 * b, 0);
        r.board = {Q(W - 13LL * q, 2), 0, 13 * q, 11 * q};
    } else {
        r.openSpace = atLeast(W - b, 0);
        r.gridCenterX = r.openSpace / 2;
        r.board = {0, 0, 13 * q, 11 * q};
    }
    // On a tall stage the board leaves an empty band under it: the pop-ups, the notice and the
    // dice are centred on the board rather than in that band.
    if (bottom && r.gridCenterY >= r.board.y + r.board.height) r.gridCenterY = r.board.y + r.board.height / 2;
    const int O = r.openSpace, cx = r.gridCenterX, cy = r.gridCenterY;
    // Steps 15 to 17: right side bar, resource bar, holders.
    r.rightSideBar = {W - b, 0, b, H};
    r.rightPaneOpenPosition = W - b;
    r.resourceBar = {W - b + kBorder, foot - rb, atLeast(b - kBorder, 0), rb};
    r.upperRightSideBar = {W - b + kBorder, 0, atLeast(b - kBorder, 0), b};
    r.lowerRightSideBar = {W - b + kBorder, kBorder + b - rb, atLeast(b - kBorder, 0), b};
    // Step 18: spell bar.
    const int spellX = bottom ? Q(W - kSpellBarSlots * s, 2) : centredAt(cx, kSpellBarSlots * s);
    r.spellBar = {spellX, Q(h - kBorder - s, 2) + (H - h) + kBorder, kSpellBarSlots * s, s};
    // Steps 20 and 21: portraits (two rows of 91/70 s, spaced) and cards.
    r.unitPortraitsHeight = Q(2 * kPortraitH * kSpacingNum * s, kPortraitW * kSpacingDen);
    const int U = r.unitPortraitsHeight;
    r.unitCard = {r.upperRightSideBar.x, 0, b, Q(static_cast<long long>(b) * kUnitCardH, kUnitCardW)};
    r.spellCard = {r.upperRightSideBar.x, 0, b, b};
    // Step 22: players pane (eight badge rows, kept in proportion).
    int P = three    ? H - g - h - U
            : bottom ? H - g - h - U - rb
                     : Q(static_cast<long long>(H - g - rb) * kSpacingDen - kSpacingNum * s, kSpacingDen);
    P = atLeast(P, 0);
    r.playersPaneHeight = P;
    int row = P / kBadgeRows;
    // A row wider than the badge's proportion (b / row < 278 / 70) is lowered to keep it.
    if (row > 0 && kBadgeH * b < kBadgeW * row) row = Q(static_cast<long long>(b) * kBadgeH, kBadgeW);
    const int drawnPlayers = row * kBadgeRows;
    // Step 23: users list.
    auto lessInset = [s](long long from) {
        return Q(from * kUsersListInsetDen - kUsersListInsetNum * s, kUsersListInsetDen);
    };
    const int L = atLeast(three ? lessInset(drawnPlayers) : bottom ? lessInset(P) : lessInset(H - rb), 0);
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
        // A tall side bar has room under the card views: the badges stay there while a card shows.
        const int belowCards = r.lowerRightSideBar.y + b + g;
        if ((H - h) - rb - belowCards >= drawnPlayers && drawnPlayers > 0) {
            r.playersBelowCards = true;
            r.playersPaneBelowCards = {r.upperRightSideBar.x - 2, belowCards, b, drawnPlayers};
        }
    } else {
        r.unitPortraits = {r.upperRightSideBar.x, 0, b, U};
        r.playersPane = {r.upperRightSideBar.x - 2, 0, b, drawnPlayers};
        r.usersList = {r.upperRightSideBar.x, 0, atLeast(b - kBorder, 0), L};
        r.userActionsPane = r.lowerRightSideBar;
    }
    r.unitCard.y = r.spellCard.y = r.upperRightSideBar.y;
    // Steps 24 to 28: chat box, notice, event indicator, dice, log window.
    const int chatW = atLeast(O - 4 * g, 0), chatH = Q(kChatBoxH * s, kChatBoxItem);
    r.chatBox = {centredAt(cx, chatW), foot - chatH - 2 * g, chatW, chatH};
    const int noticeW = Q(kNoticeW * W, kNoticeRefW), noticeH = Q(kNoticeH * H, kNoticeRefH);
    r.turnNotice = {centredAt(cx, noticeW), centredAt(cy, noticeH), noticeW, noticeH};
    int e = Q(kEventItemNum * s, kEventItemDen);
    if (kEventItemsInOpenSpace * e > O) e = O / kEventItemsInOpenSpace;
    r.eventItemSize = e;
    const int eventW = Q(kEventWidthNum * e, kEventWidthDen);
    r.eventIndicator = {centredAt(cx, eventW), centredAt(cy, e), eventW, e};
    const int diceW = Q(kDiceWidthNum * e, kDiceDen), diceH = Q(kDiceHeightNum * e, kDiceDen);
    r.diceRoller = {centredAt(cx, diceW), centredAt(cy, diceH), diceW, diceH};
    r.logWindow = {centredAt(cx, O), 0, O, foot};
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

#pragma once

#include <string>

// The battle screen's geometry as a pure function of the stage size and the screen
// DPI: which of the three layouts, the touch item size, the bars, and where every piece
// of the screen stands. `VX_GameInterface` places its pieces from this result; the
// script driver's `layout` prints it.
namespace vxlayout {

enum class Kind { SideBar, BottomBar, ThreeBar };

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct Input {
    int width = 0;
    int height = 0;
    int dpi = 0;  // 72 is read as 96; 0 or less as 254
    int gridWidth = 13;
    int gridHeight = 11;
};

// Everything in whole pixels and stage coordinates (the board square q too).
struct Result {
    bool valid = false;  // false: the stage is too small to lay out; nothing else is set
    Kind kind = Kind::SideBar;
    bool useBottomBar = false;
    bool useLeftSideBar = false;
    int screenWidth = 0, screenHeight = 0;
    int dpi = 0;
    int minItemSize = 0;  // m: 7 mm in pixels
    int itemSize = 0;     // s
    int sideBarWidth = 0;  // b
    int bottomBarHeight = 0;  // h
    int gap = 0;  // g: the spacing gap
    int resourceBarHeight = 0;  // r
    int numItemsPerWidth = 3, numItemsPerHeight = 6;
    int minPaneWidth = 0, minPaneHeight = 0, minGridWidth = 0, minGridHeight = 0;
    int availableWidth = 0, availableHeight = 0;
    int openSpace = 0;  // O
    int gridCenterX = 0, gridCenterY = 0;  // cx, cy
    int squareSize = 0;  // q
    double maxScale = 1;
    int widthBound = 0, heightBound = 0;
    int rightPaneOpenPosition = 0, leftPaneOpenPosition = 0;
    int eventItemSize = 0;  // e
    int playersPaneHeight = 0;  // P
    int unitPortraitsHeight = 0;  // U

    Rect board, rightSideBar, leftSideBar, bottomBar, leftBlock, rightBlock, resourceBar;
    Rect upperRightSideBar, lowerRightSideBar, spellBar, unitPortraits, unitCard, spellCard;
    Rect playersPane, usersList, userActionsPane, chatBox, turnNotice, eventIndicator, diceRoller, logWindow;
    // Bottom-bar layout on a tall stage: where the players pane stands while a card view shows.
    bool playersBelowCards = false;
    Rect playersPaneBelowCards;
};

// The smallest stage that is laid out: one pixel per board square.
inline constexpr int kMinStageWidth = 13;
inline constexpr int kMinStageHeight = 11;

// 7 mm at the DPI, rounded halves up.
int mmToPixels(double millimetres, int dpi);
// The DPI the layout uses for a device value (72 read as 96, nothing as 254).
int effectiveDpi(int deviceDpi);

Result compute(const Input& in);

const char* kindName(Kind kind);
// The figures and rectangles, one a line ("name value" or "name x y width height").
std::string describe(const Result& r);

}  // namespace vxlayout

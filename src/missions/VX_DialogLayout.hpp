#pragma once

#include <string>
#include <vector>

// Where the parts of the tutorial's story dialog stand, as a pure function of the
// battle screen's layout and the dialog's content. Coordinates are the box's own: its
// origin lies on the left edge at the base line, so the panel stands above y 0.
namespace vxdialog {

inline constexpr int kMargin = 10;
inline constexpr int kTextTop = 12;
inline constexpr int kPaneExtra = 22;
inline constexpr int kReferenceHeight = 480;

struct Input {
    // The box's width modes and places (resizeDialog).
    int screenWidth = 800, interfaceWidth = 564, interfaceX = 0, defaultY = 0, maxHeight = 0;
    int stageHeight = 480;
    bool screenWidthMode = true;
    std::string position = "bottom";
    bool smallScreen = false;
    // Content.
    double textHeight = 0;
    bool profileShown = false;
    int profilePaneSize = 110;
    int choiceButtonHeight = 50;
    // Widths of the choice buttons in `activeChoices` order (the last set first).
    std::vector<int> choiceWidths;
    // The picture: "" none, "left", "right" or "center"; its drawn size before placement.
    std::string imageAlign;
    bool imageIsDrawn = false, autoSize = false, blackBacking = true;
    double imageWidth = 0, imageHeight = 0;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
};

struct Result {
    double boxX = 0, boxY = 0;  // the box's base line on the screen
    double width = 0;
    double paneHeight = 0;
    bool atBottom = true;
    double panelY = 0;       // the panel group's final y in the box
    double panelStartY = 0;  // where its slide starts
    double topBarY = 0;      // the bar's edge in the panel group
    bool topBarAtTop = true;
    Rect text, portrait;
    std::vector<Rect> choices;  // in `activeChoices` order
    Rect image, backing;
    double imageStartX = 0;  // where a left or right picture slides in from
    bool backingShown = false;
};

Result compute(const Input& in);
// The table's line for a result, for tests and traces.
std::string describe(const Result& r);

}  // namespace vxdialog

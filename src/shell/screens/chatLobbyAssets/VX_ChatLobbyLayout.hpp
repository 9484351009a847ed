#pragma once

// The chat lobby's layout for a stage: a pure function of the stage's width and height
// and the screen's DPI, every size in whole pixels (fractions cut).
struct VX_ChatLobbyLayout {
    static constexpr double minSpacing = 1.05;
    static constexpr int absMinItemSize = 50;

    bool narrow = false;  // one list at a time, with two toggle buttons
    int itemSize = 0;
    int listWidth = 0, listHeight = 0;
    int navButtonBlockHeight = 0, infoPaneHeight = 0, labelPaneHeight = 0;
    int chatPaneWidth = 0, chatPaneHeight = 0, chatPaneX = 0, chatPaneY = 0;
    int listY = 0, rowHeight = 0;
    int chatInputHeight = 0;
    int toggleButtonWidth = 0, toggleButtonHeight = 0;

    static VX_ChatLobbyLayout compute(int stageWidth, int screenHeight, double screenDPI);
};

// The layout rule of the menu screens that lay themselves out (the multiplayer hub): item
// size, spacer, back button and the top band above the content.
struct VX_MenuLayout {
    static constexpr int minItemSize = 40;

    int itemSize = 0;
    int spacer = 0;
    double headerScale = 1;
    int backX = 0, backY = 0, backWidth = 0, backHeight = 0;
    int topBandHeight = 0;
    int contentY = 0, contentHeight = 0;

    static VX_MenuLayout compute(int stageWidth, int screenHeight, double screenDPI);
};

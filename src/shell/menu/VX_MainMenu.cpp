/*
 * Builds the menu's backing pane with one column of six buttons and releases those buttons again.
 * What a click does is set from VX_Menu, which reaches the buttons through the public pointers
 * filled here.
 */
#include "shell/menu/VX_MainMenu.hpp"

#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/display/Shape.hpp"
#include "shell/menu/VX_Menu.hpp"

namespace {
// A step of 58 under buttons 46 high leaves a gap of 12 between rows.
constexpr double kMargin = 30, kButtonHeight = 46, kRowStep = 58;
}  // namespace

VX_MainMenu::VX_MainMenu() {
    name = "mainMenu";
    pane = menuPane(kPaneWidth, kPaneHeight);
    addChild(pane);
    const std::pair<std::shared_ptr<VX_TouchButton>*, const char*> rows[] = {
        {&howToPlayButton, "How To Play"}, {&settingsButton, "Settings"}, {&surrenderButton, "Surrender"},
        {&exitGameButton, "Leave Game"},   {&exitAppButton, "Exit"},      {&exitMenuButton, "Close Menu"}};
    const char* names[] = {"howToPlayButton", "settingsButton", "surrenderButton",
                           "exitGameButton",  "exitAppButton",  "exitMenuButton"};
    // `rows` and `names` are matched by index and must keep the same order. The last row starts at
    // 24 + 5 * 58 = 314 and ends at 360, inside the pane's 400.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        auto b = std::make_shared<VX_TouchButton>(rows[i].second);
        b->name = names[i];
        b->setSize(kPaneWidth - 2 * kMargin, kButtonHeight);
        b->x = kMargin;
        b->y = kMargin - 6 + double(i) * kRowStep;
        addChild(b);
        *rows[i].first = b;
    }
    mouseEnabled = false;
    captureLayout();
}

void VX_MainMenu::destruct() {
    RM::destruct(howToPlayButton);
    RM::destruct(settingsButton);
    RM::destruct(surrenderButton);
    RM::destruct(exitGameButton);
    RM::destruct(exitAppButton);
    RM::destruct(exitMenuButton);
    RScaler::destruct();
}

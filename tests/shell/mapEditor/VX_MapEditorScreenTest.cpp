/*
 * Tests the map editor screen without a server: choices are set on its controls, the matching
 * handler is called directly, and the effect is read from the buttons and the screen's grid.
 * Setting a combo box's index is only half of a choice; the tests call changeMaxPlayers or
 * changeTileset afterwards to apply it.
 */
#include "shell/screens/VX_MapEditorScreen.hpp"

#include <gtest/gtest.h>

#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "shell/mapEditor/VX_GridEditor.hpp"

namespace {

platform::ItemPtr entry(int players, const std::string& name) {
    return VX_MapEditorScreen::mapListItem({{"id", 1}, {"name", name}, {"maxPlayers", players}});
}

}  // namespace

TEST(VX_MapEditorScreen, LabelsSortAsText) {
    platform::ItemList list({entry(3, "Arena"), entry(4, "alpha"), entry(2, "zebra"), entry(4, "Zed"),
                             entry(2, "Bay")});
    list.sort(VX_MapEditorScreen::sortOnLabel);
    std::vector<std::string> labels;
    for (const auto& item : list.items()) labels.push_back(item->label);
    // The order is by character code with the player count first, so capitals come before small
    // letters and "4: Zed" stands before "4: alpha".
    EXPECT_EQ(labels, (std::vector<std::string>{"2: Bay", "2: zebra", "3: Arena", "4: Zed", "4: alpha"}));
    EXPECT_EQ(VX_MapEditorScreen::sortOnLabel(*entry(2, "a"), *entry(2, "a")), 0);
    EXPECT_EQ(VX_MapEditorScreen::sortOnLabel(*entry(2, "b"), *entry(2, "a")), 1);
    EXPECT_EQ(VX_MapEditorScreen::sortOnLabel(*entry(2, "a"), *entry(2, "b")), -1);
}

TEST(VX_MapEditorScreen, RefusedCharacters) {
    for (const char* bad : {"a|b", "a=b", "a;b", "a:b", "a,b", "<b>", "a>b", "a&b"})
        EXPECT_TRUE(VX_MapEditorScreen::holdsRefusedCharacter(bad)) << bad;
    // An apostrophe, brackets and a non-ASCII letter pass in a map name, though registration
    // refuses an apostrophe in a user name.
    for (const char* fine : {"Zed", "Zed Two", "The King's Hall (2)", "über-map!"})
        EXPECT_FALSE(VX_MapEditorScreen::holdsRefusedCharacter(fine)) << fine;
}

TEST(VX_MapEditorScreen, MaxPlayersRuleTakesHigherZonesOffAndTurnsToolsOff) {
    VX_MapEditorScreen screen;
    std::string layout;
    for (int p = 1; p <= 4; ++p)
        for (int s = 0; s < 3; ++s) layout += std::to_string(p) + std::to_string(s);
    layout += std::string(143 - 12, 'O');
    screen.maxPlayers->setSelectedIndex(2);  // 4 players
    screen.changeMaxPlayers();
    screen.grid->loadMap("ash", layout);
    EXPECT_TRUE(screen.grid->checkStartZones(4));
    // startButtons counts from 0, so index 3 is position 4, the last one a map for 4 players may
    // use.
    EXPECT_TRUE(screen.startButtons[3]->isEnabled());
    EXPECT_FALSE(screen.startButtons[4]->isEnabled());
    screen.startButtons[2]->onClick()();
    EXPECT_TRUE(screen.startButtons[2]->isToggledOn());
    EXPECT_TRUE(screen.grid->isSpaceLayerShown());

    screen.maxPlayers->setSelectedIndex(0);  // 2 players
    // Position 3 holds the active tool when the map goes down to 2 players. The tool has to go off
    // with its button, or the grid would go on painting a position the map no longer has.
    screen.changeMaxPlayers();
    EXPECT_FALSE(screen.startButtons[2]->isEnabled());
    EXPECT_TRUE(screen.startButtons[1]->isEnabled());
    EXPECT_FALSE(screen.startButtons[2]->isToggledOn());
    EXPECT_FALSE(screen.grid->isSpaceLayerShown());
    EXPECT_TRUE(screen.grid->checkStartZones(2));
    EXPECT_FALSE(screen.grid->checkStartZones(3));
    // Six zones of two characters remain and the squares of the other six fall open, hence 143 -
    // 6.
    EXPECT_EQ(screen.grid->saveLayout(), "101112202122" + std::string(143 - 6, 'O'));
}

TEST(VX_MapEditorScreen, ToolButtonsToggleAndTilesetFollowsTheChoice) {
    VX_MapEditorScreen screen;
    screen.editWallsButton->onClick()();
    EXPECT_TRUE(screen.editWallsButton->isToggledOn());
    // Choosing a second tool releases the first, and clicking the active one again turns it off.
    screen.lineOfSightButton->onClick()();
    EXPECT_FALSE(screen.editWallsButton->isToggledOn());
    EXPECT_TRUE(screen.lineOfSightButton->isToggledOn());
    EXPECT_TRUE(screen.grid->losMode());
    screen.lineOfSightButton->onClick()();
    EXPECT_FALSE(screen.lineOfSightButton->isToggledOn());
    EXPECT_FALSE(screen.grid->losMode());

    screen.mapTileset->setSelectedIndex(3);
    screen.changeTileset();
    EXPECT_EQ(screen.grid->currentTileset(), "meadow");
    screen.mapTileset->setSelectedIndex(4);
    screen.changeTileset();
    EXPECT_EQ(screen.grid->currentTileset(), "ice");
}

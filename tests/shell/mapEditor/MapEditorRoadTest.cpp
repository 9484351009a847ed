// A member's road through the map editor against a vexmoor-server of this build: drawing by
// taps, the three save checks, save, list, load, overwrite and delete, with a second member
// on a bare client who may not touch the maps.
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/text/TextField.hpp"
#include "shell/mapEditor/StoredMaps.hpp"
#include "shell/mapEditor/VX_GridEditor.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/screens/VX_LaunchScreen.hpp"
#include "shell/screens/VX_MapEditorScreen.hpp"
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"
#include "shell/screens/VX_MultiplayerMenuScreen.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_LoginForm.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"

namespace {

using Json = nlohmann::json;

class MapEditorRoadTest : public muroad::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(server.createAccount("Mapper", "Secret Pass"));
        ASSERT_TRUE(server.createAccount("Rival", "Other Pass"));
        ASSERT_TRUE(server.start());
    }
    VX_MapEditorScreen& editor() { return *mu().mapEditorScreen; }
    void betweenFrames() override { other.client.dispatchEvents(); }
    std::string promptText() { return main().activePrompt ? main().activePrompt->messageText() : ""; }
    // A stroke over board squares: pressed on the first, dragged over the rest, released.
    void stroke(const std::vector<std::pair<int, int>>& squares) {
        auto& board = *editor().grid;
        auto at = [&](std::pair<int, int> s) {
            return board.localToGlobal({44.0 * s.first + 22, 44.0 * s.second + 22});
        };
        auto first = at(squares.front());
        program->stage().pointerMove(first.x, first.y);
        program->stage().pointerDown(first.x, first.y);
        for (size_t i = 1; i < squares.size(); ++i) {
            auto p = at(squares[i]);
            program->stage().pointerMove(p.x, p.y);
        }
        auto last = at(squares.back());
        program->stage().pointerUp(last.x, last.y);
        frames(1);
    }
    void type(VX_TextInputField& field, const std::string& text) {
        tap(field);
        frames(1);
        field.setText("");
        program->stage().textInput(text);
        frames(1);
    }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        if (editor().mapList->dataProvider())
            for (const auto& item : editor().mapList->dataProvider()->items()) out.push_back(item->label);
        return out;
    }
    // Rows of the server's own store: "name|layout" of the account's maps.
    std::vector<std::string> storedMaps(const std::string& account) {
        return mutest::storedMaps(server.database(), account);
    }
    bool closePrompt() { return tapPromptButton("OK") && live([&] { return !main().activePrompt; }); }

    mutest::Instance other;
};

}  // namespace

TEST_F(MapEditorRoadTest, MemberDrawsSavesLoadsOverwritesAndDeletesMaps) {
    ASSERT_TRUE(logInToHub("Mapper", "Secret Pass", storeDir));

    tap(*mu().multiplayerMenuScreen->mapEditorButton);
    ASSERT_TRUE(onScreen(mu().mapEditorScreen));
    auto& ed = editor();
    EXPECT_EQ(ed.slotsUsed->text(), "0/10");
    EXPECT_EQ(ed.mapNameField->text(), "Map Name:");
    EXPECT_FALSE(ed.saveButton->isEnabled());
    EXPECT_FALSE(ed.startButtons[2]->isEnabled());  // two players at first

    // Check 1: no name, and the board is not even valid.
    tap(*ed.saveAsNewButton);
    EXPECT_EQ(promptTitle(), "Invalid Map Name");
    EXPECT_EQ(promptText(), "Your map name must contain at least 1 character.");
    ASSERT_TRUE(closePrompt());

    // A name that would read otherwise than it is, as no member's name may: a right-to-left
    // override, a zero-width space, a Cyrillic letter among Latin ones. (The field never takes
    // a control character as typed.)
    for (const std::string unclear : {"Zed\xe2\x80\xae"
                                      "dam",
                                      "Z\xe2\x80\x8b"
                                      "ed",
                                      "Z\xd0\xb5"
                                      "d"}) {
        type(*ed.mapName, unclear);
        tap(*ed.saveAsNewButton);
        EXPECT_EQ(promptTitle(), "Invalid Map Name");
        EXPECT_EQ(promptText(), VX_MapEditorScreen::kUnclearNameMessage);
        ASSERT_TRUE(closePrompt());
    }

    // A refused character is taken back where it is typed.
    type(*ed.mapName, "Z|e<d");
    EXPECT_EQ(promptTitle(), VX_MapEditorScreen::kBadTextTitle);
    EXPECT_EQ(ed.mapName->text(), "Zed");
    ASSERT_TRUE(closePrompt());

    // Walls by a stroke; check 2 fails without start zones.
    tap(*ed.editWallsButton);
    EXPECT_TRUE(ed.editWallsButton->isToggledOn());
    stroke({{5, 0}, {5, 1}, {5, 2}});
    tap(*ed.saveAsNewButton);
    EXPECT_EQ(promptTitle(), "Invalid Starting Zones");
    EXPECT_EQ(promptText(), "Your map must contain 2 complete starting zones.");
    ASSERT_TRUE(closePrompt());

    tap(*ed.startButtons[0]);
    EXPECT_FALSE(ed.editWallsButton->isToggledOn());
    stroke({{0, 0}, {1, 0}, {2, 0}});
    tap(*ed.startButtons[1]);
    stroke({{9, 10}, {10, 10}, {11, 10}, {12, 10}});  // the first square is left again
    // Check 3: a corner walled off.
    tap(*ed.editWallsButton);
    stroke({{0, 9}, {1, 10}});
    tap(*ed.saveAsNewButton);
    EXPECT_EQ(promptTitle(), "Invalid Map Structure");
    EXPECT_EQ(promptText(),
              "Maps may not contain any fully enclosed chambers where a unit could teleport and become unreachable.");
    ASSERT_TRUE(closePrompt());
    stroke({{1, 10}});  // a press on a wall erases it
    shot("map_editor_drawn");

    std::string expected = "101112OOX" + std::string(7, 'O');
    expected += "OOOOOX" + std::string(7, 'O');
    expected += "OOOOOX" + std::string(7, 'O');
    expected += std::string(13 * 6, 'O');
    expected += "X" + std::string(12, 'O');
    expected += "OOOOOOOOOO212220";
    ASSERT_EQ(ed.grid->saveLayout(), expected);

    tap(*ed.saveAsNewButton);
    // The save says so.
    ASSERT_TRUE(live([&] { return labels().size() == 1 && promptTitle() == VX_MapEditorScreen::kSavedTitle; }));
    EXPECT_EQ(promptText(), "Your map \"Zed\" is saved with your account.");
    ASSERT_TRUE(closePrompt());
    EXPECT_EQ(labels(), std::vector<std::string>{"2: Zed"});
    EXPECT_EQ(ed.slotsUsed->text(), "1/10");
    EXPECT_TRUE(ed.saveButton->isEnabled());
    EXPECT_EQ(ed.mapList->selectedIndex(), 0);
    EXPECT_EQ(storedMaps("Mapper"), std::vector<std::string>{"Zed|" + expected});

    // A second map; labels sort as text, so "Zed" comes before "alpha".
    type(*ed.mapName, "alpha");
    tap(*ed.clearButton);
    tap(*ed.startButtons[0]);
    stroke({{3, 3}, {4, 3}, {5, 3}});
    tap(*ed.startButtons[1]);
    stroke({{3, 5}, {4, 5}, {5, 5}});
    tap(*ed.saveAsNewButton);
    ASSERT_TRUE(live([&] { return labels().size() == 2 && promptTitle() == VX_MapEditorScreen::kSavedTitle; }));
    ASSERT_TRUE(closePrompt());
    EXPECT_EQ(labels(), (std::vector<std::string>{"2: Zed", "2: alpha"}));
    EXPECT_EQ(ed.mapList->selectedIndex(), 1);
    EXPECT_EQ(mu().customMapsProvider->length(), 2);  // the very list of the controller

    // The list view; Zed loaded back from the server as a login-reply entry is (no layout).
    tap(*ed.mapListButton);
    EXPECT_EQ(ed.mapNameField->text(), "Map List:");
    EXPECT_TRUE(ed.mapList->visible);
    EXPECT_FALSE(ed.mapName->visible);
    ed.mapList->dataProvider()->getItemAt(0)->fields.erase("layout");
    ed.mapList->setSelectedIndex(0);
    ed.onMapItemSelected();
    tap(*ed.clearButton);
    tap(*ed.loadButton);
    ASSERT_TRUE(live([&] { return ed.mapName->text() == "Zed" && !main().activePrompt; }));
    EXPECT_EQ(ed.grid->saveLayout(), expected);
    EXPECT_EQ(mu().client().pendingRequests("Map"), 0);
    // A second load needs no request.
    tap(*ed.clearButton);
    tap(*ed.loadButton);
    EXPECT_FALSE(main().activePrompt);
    EXPECT_EQ(ed.grid->saveLayout(), expected);

    // Save over the selected entry under a new name asks first.
    tap(*ed.mapOptionsButton);
    type(*ed.mapName, "Zed Two");
    tap(*ed.saveButton);
    EXPECT_EQ(promptTitle(), "Overwrite Save");
    EXPECT_EQ(promptText(), "Are you sure you want to overwrite \"Zed\" with \"Zed Two\"?");
    ASSERT_TRUE(tapPromptButton("OK"));
    ASSERT_TRUE(live([&] { return labels().front() == "2: Zed Two" && promptTitle() == VX_MapEditorScreen::kSavedTitle; }));
    EXPECT_EQ(promptText(), "Your map \"Zed Two\" is saved with your account.");
    ASSERT_TRUE(closePrompt());
    EXPECT_EQ(ed.mapList->selectedIndex(), 0);
    auto stored = storedMaps("Mapper");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], "Zed Two|" + expected);
    // Under the same name it asks nothing.
    tap(*ed.saveButton);
    EXPECT_NE(promptTitle(), "Overwrite Save");
    ASSERT_TRUE(live([&] { return promptTitle() == VX_MapEditorScreen::kSavedTitle; }));
    ASSERT_TRUE(closePrompt());
    EXPECT_EQ(labels().front(), "2: Zed Two");

    // The other member can neither load nor delete it.
    ASSERT_TRUE(other.logIn(server.port, "Rival", "Other Pass"));
    const auto id = static_cast<std::int64_t>(ed.mapList->selectedItem()->field("id").number());
    for (const char* op : {"load", "delete"}) {
        const size_t before = other.host.prompts.size();
        other.client.sendExtensionMessage(
            "DEDedodi", "Map", Json{{"op", op}, {"mapIndex", 0}, {"mapItem", {{"id", id}}}});
        ASSERT_TRUE(other.until([&] { return other.host.prompts.size() > before; })) << op;
        EXPECT_EQ(other.host.prompts.back().title, "Map Error") << op;
    }
    EXPECT_EQ(storedMaps("Mapper").size(), 2u);
    EXPECT_TRUE(storedMaps("Rival").empty());

    // Delete asks; Cancel keeps it, OK deletes it.
    tap(*ed.mapListButton);
    tap(*ed.deleteButton);
    EXPECT_EQ(promptTitle(), "Delete Map");
    EXPECT_EQ(promptText(), "Are you sure you want to delete \"Zed Two\"?");
    ASSERT_TRUE(tapPromptButton("Cancel"));
    frames(5);
    EXPECT_EQ(labels().size(), 2u);
    tap(*ed.deleteButton);
    ASSERT_TRUE(tapPromptButton("OK"));
    ASSERT_TRUE(live([&] { return labels().size() == 1 && !main().activePrompt; }));
    EXPECT_EQ(labels(), std::vector<std::string>{"2: alpha"});
    EXPECT_FALSE(ed.saveButton->isEnabled());
    EXPECT_FALSE(ed.deleteButton->isEnabled());
    EXPECT_EQ(ed.slotsUsed->text(), "1/10");
    stored = storedMaps("Mapper");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].substr(0, 6), "alpha|");
    shot("map_editor_list");

    tap(*ed.backButton);
    EXPECT_TRUE(onScreen(mu().multiplayerMenuScreen));
}

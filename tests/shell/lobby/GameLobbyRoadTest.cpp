#include "../ProgramTestKit.hpp"

#include "foundation/VX_TextInputField.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/lobby/VX_SinglePlayerPanel.hpp"
#include "shell/lobby/VX_SlotEditor.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/screens/VX_MapEditorScreen.hpp"
#include "vx/VX_Player.hpp"

using namespace vxtest;

namespace {

class GameLobbyRoadTest : public ProgramTest {
protected:
    VX_GameLobby& lobby() { return *main().gameLobby(); }
    bool openCustomBattle() {
        if (!waitForTitle() || !openSinglePlayerMenu()) return false;
        tap(*main().singlePlayerMenuScreen->customBattleButton);
        const bool shown = waitFor([&] { return main().activeScreen == main().gameLobby(); });
        frames(60);
        return shown;
    }
    // A slot tapped, then a slot action chosen in its editor.
    void chooseSlotAction(int box, const std::string& action) {
        tap(lobby().playerBox(box));
        ASSERT_TRUE(lobby().activeSlotEditor) << "no editor for slot " << box;
        lobby().activeSlotEditor->slotActionChosen(action);
    }
    void selectMapNamed(const std::string& name) {
        auto& options = lobby().gameOptionsEditor();
        for (int i = 0; i < static_cast<int>(options.mapList().size()); ++i)
            if (options.mapList()[static_cast<std::size_t>(i)].name == name) options.selectMap(i);
        options.acceptGameOptionChanges();
    }
};

}  // namespace

TEST_F(GameLobbyRoadTest, ACustomBattleIsSetUpInTheLobbyAndPlayedToItsEnd) {
    startProgram();
    ASSERT_TRUE(openCustomBattle());
    auto& l = lobby();
    const auto& one = l.playerBox(1);
    const auto& two = l.playerBox(2);
    EXPECT_EQ(one.playerName(), main().spName);
    EXPECT_TRUE(one.isPopulated());
    EXPECT_TRUE(one.myBox);
    EXPECT_TRUE(one.readySelected());
    EXPECT_TRUE(two.isBot);
    EXPECT_TRUE(two.isPopulated());
    EXPECT_TRUE(two.readySelected());
    EXPECT_EQ(two.playerName(), "Computer");
    for (int n = 3; n <= 8; ++n) {
        EXPECT_FALSE(l.playerBox(n).isPopulated());
        EXPECT_TRUE(l.playerBox(n).visible);
        EXPECT_EQ(l.playerBox(n).playerName(), "Open");
    }
    std::vector<std::string> labels;
    for (const auto& m : l.gameOptionsEditor().mapList()) labels.push_back(VX_GameOptions::mapLabel(m));
    EXPECT_EQ(labels, (std::vector<std::string>{"2: Drendal Firepit", "2: Solace", "2: Spindle", "3: Trinity Caverns",
                                                "4: Choke Point", "4: Crystal Palace", "4: Infernus",
                                                "4: Perilous Wastes", "4: Shundris", "4: Tenoctyl", "4: Warden",
                                                "6: Dungeon Blockade", "8: Circle of Slaughter", "8: Valley of War"}));
    EXPECT_EQ(l.selectedMap.name, "Drendal Firepit");
    EXPECT_EQ(l.maxPlayers, 2);
    EXPECT_EQ(l.spOptions->parent(), &l);
    EXPECT_EQ(l.playerBox(1).startZonesDP, (std::vector<std::string>{"SZ:?", "SZ:1", "SZ:2"}));
    EXPECT_NE(l.gameOptionsSummary->text().find("2: Drendal Firepit"), std::string::npos);

    tap(*l.startGameButton);
    ASSERT_TRUE(waitFor([&] { return main().engine() && main().engine()->gameStarted && !main().runningCommandList(); }));
    auto engine = main().engine();
    ASSERT_EQ(engine->players.size(), 2u);
    EXPECT_EQ(engine->players[0]->playerName, main().spName);
    EXPECT_EQ(engine->players[1]->playerName, "Computer 1");
    EXPECT_TRUE(engine->players[1]->isBot);
    const std::string list = main().commandList();
    EXPECT_NE(list.find("mN=Drendal Firepit"), std::string::npos);
    EXPECT_NE(list.find("v=1.8.7"), std::string::npos);
    ASSERT_TRUE(playUntil([&] { return promptTitle() == "Defeat!" || promptTitle() == "Victory!"; }));
    EXPECT_TRUE(engine->gameOver);
    EXPECT_EQ(main().stats()["wins"].get<int>() + main().stats()["losses"].get<int>(), 1);
}

// A host's game room against a vexmoor-server of this build: the own slot is taken on
// arrival, a computer player is seated through the room, and Start records the game on
// the server and starts the battle with the server's record id.
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include "foundation/VX_TextInputField.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/lobby/VX_SinglePlayerPanel.hpp"
#include "shell/lobby/VX_SlotEditor.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/prompts/VX_RoomPrompts.hpp"
#include "shell/screens/VX_ChatLobby.hpp"
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"
#include "shell/screens/VX_MultiplayerMenuScreen.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_LoginForm.hpp"
#include "vx/VX_Player.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"

namespace {

// Starts a server for each test, after the base set-up. If it does not start, the fatal failure in
// SetUp keeps the test body from running, so the test never waits for a server that is not there.
class GameLobbyLiveTest : public muroad::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(server.start());
    }
};

}  // namespace

TEST_F(GameLobbyLiveTest, TheHostSeatsAComputerPlayerAndStartsARecordedGame) {
    ASSERT_TRUE(toAccessScreen(storeDir));
    tap(*mu().multiplayerAccessScreen->loginForm->loginAsGuestButton);
    ASSERT_TRUE(live([&] { return promptTitle().rfind("Welcome, Guest", 0) == 0; }));
    // The guest name is not known beforehand, so it is read once the welcome has arrived. The
    // slot, the engine's player and the room variable are all compared with it later.
    const std::string me = mu().client().myName();
    ASSERT_TRUE(tapPromptButton("OK"));
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));
    tap(*mu().multiplayerMenuScreen->chatLobbyButton);
    ASSERT_TRUE(onScreen(mu().chatRoomScreen));
    auto& chat = *mu().chatRoomScreen;
    tapRow(*chat.roomList_lb, 0);  // "New Game"
    auto* newGame = dynamic_cast<VX_NewGamePrompt*>(main().activePrompt.get());
    ASSERT_NE(newGame, nullptr);
    newGame->gameRoomName->setText("Arena");
    newGame->maxPlayers->setSelectedIndex(2);  // 4 players
    ASSERT_TRUE(tapPromptButton("OK"));
    auto& lobby = *mu().gameOptionsScreen;
    ASSERT_TRUE(onScreen(mu().gameOptionsScreen));
    // The room reaches the client over the connection, so its state is waited for and not read at
    // once. The host's name and the host's controls have to be there together; the slot is waited
    // for separately below.
    ASSERT_TRUE(live([&] { return lobby.gameHostName() == me && lobby.hostControlsEnabled(); }));
    ASSERT_TRUE(live([&] { return lobby.playerBox(1).isPopulated(); }));
    EXPECT_EQ(lobby.myPlayerBoxNumber, 1);
    EXPECT_EQ(lobby.playerBox(1).playerName(), me);
    EXPECT_TRUE(lobby.playerBox(1).readySelected());  // the host's slot is always ready
    EXPECT_TRUE(lobby.startGameButton->visible);
    // The single player panel must not be attached to the screen in a room with a server.
    EXPECT_EQ(lobby.spOptions->parent(), nullptr);
    EXPECT_EQ(lobby.playerBox(2).playerName(), "Open");
    ASSERT_FALSE(lobby.gameOptionsEditor().mapList().empty());

    // Alone, the start checks pass only for one player; a computer player joins through the seat.
    tap(lobby.playerBox(2));
    // The tap on the open slot creates the editor. The choice is then handed to it directly, as
    // its list would do.
    ASSERT_TRUE(lobby.activeSlotEditor);
    EXPECT_EQ(lobby.playerBox(2).pSlotOptionDP, VX_PlayerOptionsBox::kDefaultActions);
    lobby.activeSlotEditor->slotActionChosen("Computer");
    // Waits for the room's own variable, not for the box: this shows that the seat was passed
    // through the room and not merely drawn here.
    ASSERT_TRUE(live([&] {
        const auto* room = mu().client().getActiveRoom();
        return room && room->variable("player2") == "Computer";
    }));
    // The variable can be there before the box has followed it, so some frames are run before the
    // box is read.
    frames(10);
    EXPECT_TRUE(lobby.playerBox(2).isBot);
    EXPECT_TRUE(lobby.playerBox(2).isPopulated());
    EXPECT_TRUE(lobby.playerBox(2).readySelected());

    tap(*lobby.startGameButton);
    // Covers everything between the tap and a running battle, so it gets a time limit of its own.
    ASSERT_TRUE(live([&] { return main().engine() && main().engine()->gameStarted; }, 15000));
    auto engine = main().engine();
    // The players follow the order of the slots, and the open ones are left out: two players in a
    // room for four. The computer player is numbered among its own kind, so slot 2 gives "Computer
    // 1".
    ASSERT_EQ(engine->players.size(), 2u);
    EXPECT_EQ(engine->players[0]->playerName, me);
    EXPECT_EQ(engine->players[1]->playerName, "Computer 1");
    // An id above 0 shows that the game was recorded before the battle began.
    EXPECT_GT(engine->gameRecordId(), 0);
    // Cuts out the first command, up to its closing tag, so that the user id is looked for in the
    // start command and not in a later one.
    const std::string start = main().commandList().substr(0, main().commandList().find("</c>"));
    EXPECT_NE(start.find("uId:" + std::to_string(mu().client().myUserId())), std::string::npos);
    const auto* room = mu().client().getActiveRoom();
    ASSERT_NE(room, nullptr);
    // The computer player fills a slot but is not listed among the human players.
    EXPECT_EQ(room->variable("humanPlayers"), me);
}

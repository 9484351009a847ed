// A player's road from the title screen to the chat lobby and into a game room, against
// a vexmoor-server of this build, with a second player on a bare client beside it.
#include "shell/ProgramTestKit.hpp"
#include "shell/multiuser/MultiuserTestKit.hpp"

#include "foundation/VX_TextInputField.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/render/Renderer.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/prompts/VX_GeneralPrompts.hpp"
#include "shell/prompts/VX_PlayerProfilePrompt.hpp"
#include "shell/prompts/statCards/VX_PlayerStats.hpp"
#include "shell/prompts/VX_RoomPrompts.hpp"
#include "shell/screens/VX_ChatLobby.hpp"
#include "shell/screens/VX_ConnectScreen.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"
#include "shell/screens/VX_MultiplayerMenuScreen.hpp"
#include "shell/screens/chatLobbyAssets/VX_ChatPane.hpp"
#include "shell/screens/chatLobbyAssets/VX_ListItems.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_LoginForm.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"

namespace {

class ChatLobbyRoadTest : public vxtest::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(server.createAccount("Wanderer", "Secret Pass"));
        ASSERT_TRUE(server.start());
    }
    VX_MultiuserMain& mu() { return *main().multiuser; }
    void betweenFrames() override { other.client.dispatchEvents(); }
    // A tap on row `index` of a list as shown.
    void tapRow(Zeph_TouchList& list, int index) {
        const auto b = list.getBounds(list.stage());
        const double x = b.x + b.width / 2, y = b.y + list.listRowHeight() * (index + 0.5);
        program->stage().pointerMove(x, y);
        program->stage().pointerDown(x, y);
        program->stage().pointerUp(x, y);
    }
    int rowOf(Zeph_TouchList& list, const std::string& roomName) {
        if (!list.dataProvider()) return -1;
        const auto& items = list.dataProvider()->items();
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (items[i]->field("roomName").text() == roomName) return i;
        return -1;
    }
    template <class T>
    T* prompt() {
        return dynamic_cast<T*>(main().activePrompt.get());
    }
    // With VX_SCREENSHOTS=DIR set, the stage as a PNG there, for a look.
    void shot(const std::string& name) {
        const char* dir = std::getenv("VX_SCREENSHOTS");
        if (!dir) return;
        frames(2);
        auto image = platform::renderToImage(program->stage(), 800, 480);
        platform::saveImagePng(*image, std::string(dir) + "/" + name + ".png");
    }
    std::vector<std::string> chatLines() { return mu().chatRoomScreen->myChatPane->lines(); }
    // From the title as a guest to the hub, the welcome put away.
    void guestToHub() {
        startProgram();
        ASSERT_TRUE(waitForTitle());
        mu().client().portNumber = server.port;
        tap(*main().launchScreen->multiplayerButton);
        ASSERT_TRUE(onScreen(mu().multiplayerAccessScreen));
        tap(*mu().multiplayerAccessScreen->loginForm->loginAsGuestButton);
        ASSERT_TRUE(live([&] { return main().activeScreen == mu().multiplayerMenuScreen; }));
        main().hidePrompt();
        frames(60);
    }
    bool chatHas(const std::string& line) {
        const auto lines = chatLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    mutest::ServerProcess server;
    mutest::Instance other;
};

}  // namespace

TEST_F(ChatLobbyRoadTest, GuestMeetsAMemberInTheChatLobbyAndJoinsAPrivateGameAsSpectator) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    mu().client().ips = {"127.0.0.1"};
    mu().client().portNumber = server.port;

    // Title, Multiplayer: the connect screen opens the connection, the access screen asks.
    tap(*main().launchScreen->multiplayerButton);
    ASSERT_TRUE(onScreen(mu().multiplayerAccessScreen));
    tap(*mu().multiplayerAccessScreen->loginForm->loginAsGuestButton);
    ASSERT_TRUE(live([&] { return promptTitle().rfind("Welcome, Guest", 0) == 0; }));
    const std::string me = mu().client().myName();
    ASSERT_TRUE(tapPromptButton("OK"));
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));

    // The member on the other client is in the chat lobby already.
    ASSERT_TRUE(other.logIn(server.port, "Wanderer", "Secret Pass"));
    ASSERT_TRUE(other.enterChatLobby());

    tap(*mu().multiplayerMenuScreen->chatLobbyButton);
    ASSERT_TRUE(onScreen(mu().chatRoomScreen));
    auto& lobby = *mu().chatRoomScreen;
    ASSERT_TRUE(live([&] { return lobby.userListLabel->text() == "Users (2)"; }));
    EXPECT_EQ(lobby.roomListLabel->text(), "Games (1)");  // the New Game row
    EXPECT_EQ(lobby.chatRoomLabel->text(), "Chat - Main Lobby");
    ASSERT_TRUE(other.until([&] { return other.host.chatLobby.users.size() == 2; }));
    // The member's row shows the record, the guest's does not.
    const auto& users = lobby.userList_lb->dataProvider()->items();
    ASSERT_EQ(users.size(), 2u);
    auto rowFor = [&](const std::string& name) {
        for (const auto& u : users)
            if (u->field("userName").text() == name)
                return std::dynamic_pointer_cast<VX_UserListItem>(u->source);
        return std::shared_ptr<VX_UserListItem>();
    };
    EXPECT_EQ(rowFor("Wanderer")->figuresText(), "W: 0  L: 0  R: 1000");
    EXPECT_EQ(rowFor(me)->figuresText(), "");

    // A typed "<b>hi</b>" stays text on both screens.
    lobby.myChatPane->setInputText("<b>hi</b>");
    tap(*lobby.myChatPane->sendButton);
    const std::string line = "<b>[ " + me + " ]:</b> &lt;b&gt;hi&lt;/b&gt;";
    ASSERT_TRUE(live([&] { return chatHas(line); }));
    EXPECT_EQ(lobby.myChatPane->inputText(), "");
    EXPECT_NE(lobby.myChatPane->chat_txt->text().find("[ " + me + " ]: <b>hi</b>"), std::string::npos);
    ASSERT_TRUE(other.until(
        [&] { return !other.host.chatLobby.chat.empty() && other.host.chatLobby.chat.back() == line; }));
    shot("chat_lobby");

    // A tap on the member's row asks for the profile under the waiting prompt; its reply
    // opens the profile in its place. Given up before the reply, the reply changes nothing.
    int memberAt = -1;
    for (int i = 0; i < static_cast<int>(users.size()); ++i)
        if (users[static_cast<std::size_t>(i)]->field("userName").text() == "Wanderer") memberAt = i;
    tapRow(*lobby.userList_lb, memberAt);
    ASSERT_NE(prompt<VX_ProcessingRequestPrompt>(), nullptr);
    ASSERT_TRUE(live([&] { return prompt<VX_PlayerProfilePrompt>() != nullptr; }));
    EXPECT_EQ(prompt<VX_PlayerProfilePrompt>()->playerStats->playerName->text(), "Wanderer");
    EXPECT_EQ(mu().client().pendingRequests("Game Stats"), 0);
    ASSERT_TRUE(tapPromptButton("Close"));
    // The row keeps what the prompt showed; without it a tap asks the server again.
    users[static_cast<std::size_t>(memberAt)]->fields.erase("playerStats");
    tapRow(*lobby.userList_lb, memberAt);
    ASSERT_NE(prompt<VX_ProcessingRequestPrompt>(), nullptr);
    ASSERT_TRUE(tapPromptButton("Close"));
    main().showPrompt("VX_MessagePrompt", "Kept", "A prompt the late reply must leave open.");
    ASSERT_TRUE(live([&] { return mu().client().pendingRequests("Game Stats") == 0; }));
    frames(5);
    EXPECT_EQ(promptTitle(), "Kept");
    main().hidePrompt();

    // A private message from the selected user's row.
    int memberRow = -1;
    for (int i = 0; i < static_cast<int>(users.size()); ++i)
        if (users[static_cast<std::size_t>(i)]->field("userName").text() == "Wanderer") memberRow = i;
    lobby.userList_lb->setSelectedIndex(memberRow);
    lobby.sendMessage();
    auto* pm = prompt<VX_SendPrivateMessagePrompt>();
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->messageText(), "Send a private message to Wanderer");
    pm->messageToSend->setText("meet <i>me</i>");
    ASSERT_TRUE(tapPromptButton("OK"));
    ASSERT_TRUE(other.until(
        [&] { return !other.host.messages.empty() && other.host.messages.back().type == "private"; }));
    EXPECT_EQ(other.host.messages.back().html, "meet &lt;i&gt;me&lt;/i&gt;");
    other.client.sendPrivateMessage("see you", mu().client().myUserId());
    ASSERT_TRUE(
        live([&] { return chatHas("<b><font color='#009900'>[ PM > Wanderer ]:</font></b> see you"); }));

    // "Room1" through the New Game row: the member's lobby lists it as open.
    tapRow(*lobby.roomList_lb, 0);
    auto* newGame = prompt<VX_NewGamePrompt>();
    ASSERT_NE(newGame, nullptr);
    newGame->gameRoomName->setText("Room1");
    newGame->maxPlayers->setSelectedIndex(2);  // 4 players
    ASSERT_TRUE(tapPromptButton("OK"));
    ASSERT_TRUE(onScreen(mu().gameOptionsScreen));
    ASSERT_TRUE(live([&] { return mu().gameOptionsScreen->gameHostName() == me; }));
    int room1 = -1;
    ASSERT_TRUE(other.until([&] {
        for (int id : other.host.chatLobby.rooms)
            if (const auto* r = other.client.getRoom(id); r && r->name == "Room1") room1 = id;
        auto it = other.host.summaries.find(room1);
        return it != other.host.summaries.end() && it->second.maxPlayers == 4;
    }));
    EXPECT_EQ(other.host.summaries[room1].playersText(), "1/4");
    EXPECT_EQ(other.host.summaries[room1].status(false).text, "Open");
    EXPECT_EQ(other.host.summaries[room1].status(false).color, "#00FF00");

    // Back to the chat lobby; the member opens a private game.
    tap(*mu().gameOptionsScreen->leaveGameButton);
    ASSERT_TRUE(onScreen(mu().chatRoomScreen));
    platform::RoomSettings den;
    den.name = "Den";
    den.password = "knock";
    den.maxUsers = 2;
    den.maxSpectators = 2;
    den.vars = {{"gameStatus", 0}, {"clientVersion", "1.8.7"}, {"minVersion", "1.8.0"}};
    other.client.createRoom(den);
    std::shared_ptr<VX_RoomListItem> denRow;
    ASSERT_TRUE(live([&] {
        const int i = rowOf(*lobby.roomList_lb, "Den");
        if (i < 0) return false;
        denRow = std::dynamic_pointer_cast<VX_RoomListItem>(
            lobby.roomList_lb->dataProvider()->getItemAt(i)->source);
        return denRow && denRow->figuresText().find("1/2") != std::string::npos;
    }));
    EXPECT_EQ(denRow->figuresText(), "P: 1/2  S: 0/2  <font color='#FF9900'>Private</font>");
    shot("private_row");

    // Tapped: the join question with the password; the guest watches.
    tapRow(*lobby.roomList_lb, rowOf(*lobby.roomList_lb, "Den"));
    auto* join = prompt<VX_JoinGamePrompt>();
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->titleText(), "Join game \"Den\"?");
    EXPECT_EQ(join->messageText(), "Would you like to join game as player or spectator?");
    EXPECT_TRUE(join->password->visible);
    EXPECT_TRUE(join->player->visible && join->player->selected());
    tap(*join->spectator);
    EXPECT_TRUE(join->spectator->selected());
    EXPECT_FALSE(join->player->selected());
    join->password->setText("knock");
    shot("join_prompt");
    ASSERT_TRUE(tapPromptButton("OK"));
    ASSERT_TRUE(onScreen(mu().gameOptionsScreen));
    ASSERT_TRUE(
        live([&] { return mu().client().getActiveRoom() && mu().client().getActiveRoom()->name == "Den"; }));
    ASSERT_TRUE(
        live([&] { return mu().client().isSpectator() && mu().gameOptionsScreen->gameHostName() == "Wanderer"; }));

    // The server stops: "Connection Lost" over the title screen.
    server.stop();
    ASSERT_TRUE(live([&] { return promptTitle() == "Connection Lost"; }));
    EXPECT_EQ(main().activePrompt->messageText(), "Your connection was lost.");
    ASSERT_TRUE(live([&] { return main().activeScreen == main().launchScreen; }));
}

TEST_F(ChatLobbyRoadTest, MemberLoginThroughTheFormIsRememberedAsADigestAndTheHubShowsItsBadge) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    mu().client().portNumber = server.port;
    // Someone is in the chat lobby already: the hub's chat badge counts them.
    ASSERT_TRUE(other.logIn(server.port));
    ASSERT_TRUE(other.enterChatLobby());

    tap(*main().launchScreen->multiplayerButton);
    ASSERT_TRUE(onScreen(mu().multiplayerAccessScreen));
    auto& form = *mu().multiplayerAccessScreen->loginForm;
    shot("access_screen");
    EXPECT_FALSE(form.rememberMe->selected());
    form.username->setText("Wanderer");
    form.password->setText("Secret Pass");
    tap(*form.rememberMe);
    ASSERT_TRUE(form.rememberMe->selected());
    tap(*form.loginButton);
    ASSERT_TRUE(live([&] { return promptTitle() == "Registration Successful"; }));
    ASSERT_TRUE(tapPromptButton("OK"));
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));
    EXPECT_EQ(mu().client().myName(), "Wanderer");
    ASSERT_TRUE(live([&] { return mu().multiplayerMenuScreen->chatLobbyButton->notifyCount() == 1; }));
    shot("hub");

    // The store keeps the name and the digest, never the password.
    const auto stored = main().mySharedObject.get("mpn");
    EXPECT_EQ(stored, (nlohmann::json{{"n", "Wanderer"},
                                      {"p", platform::SHA1::getHashedPassword("Wanderer", "Secret Pass")}}));
    EXPECT_EQ(stored.dump().find("Secret"), std::string::npos);

    // Logged out and back: the form shows the name and a placeholder, which logs in.
    tap(*mu().multiplayerMenuScreen->backButton);
    ASSERT_TRUE(
        live([&] { return main().activeScreen == main().launchScreen && !mu().client().isConnected(); }));
    frames(60);
    EXPECT_EQ(promptTitle(), "");  // a wanted disconnect
    tap(*main().launchScreen->multiplayerButton);
    ASSERT_TRUE(onScreen(mu().multiplayerAccessScreen));
    EXPECT_EQ(form.username->text(), "Wanderer");
    EXPECT_EQ(form.password->text(), VX_RememberedLogin::PLACEHOLDER);
    EXPECT_TRUE(form.rememberMe->selected());
    // Unticked before the submit: the login goes on, the store forgets it.
    tap(*form.rememberMe);
    tap(*form.loginButton);
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));
    EXPECT_EQ(main().mySharedObject.get("mpn"), (nlohmann::json{{"n", ""}, {"p", ""}}));
}

TEST_F(ChatLobbyRoadTest, EnterInTheChatLineSendsIt) {
    ASSERT_NO_FATAL_FAILURE(guestToHub());
    tap(*mu().multiplayerMenuScreen->chatLobbyButton);
    ASSERT_TRUE(onScreen(mu().chatRoomScreen));
    auto& pane = *mu().chatRoomScreen->myChatPane;
    tap(*pane.input_txt);
    program->stage().textInput("a < b");
    program->stage().keyDown(13, 13);
    const std::string line = "<b>[ " + mu().client().myName() + " ]:</b> a &lt; b";
    ASSERT_TRUE(live([&] { return chatHas(line); }));
    EXPECT_EQ(pane.inputText(), "");
}

// The chat lobby's game list is made from the room list at login, behind the hub; the games
// opened and closed while the player waits there are in it when the chat lobby is entered,
// with the summaries their hosts sent meanwhile.
TEST_F(ChatLobbyRoadTest, GamesOpenedAndClosedWhileBehindTheHubAreInTheChatLobbysList) {
    ASSERT_NO_FATAL_FAILURE(guestToHub());
    auto& lobby = *mu().chatRoomScreen;
    ASSERT_EQ(rowOf(*lobby.roomList_lb, "Dusk"), -1);

    ASSERT_TRUE(other.logIn(server.port, "Wanderer", "Secret Pass"));
    platform::RoomSettings dusk;
    dusk.name = "Dusk";
    dusk.maxUsers = 2;
    dusk.maxSpectators = 2;
    dusk.vars = {{"gameStatus", 0}, {"clientVersion", "1.8.7"}, {"minVersion", "1.8.0"}};
    other.client.createRoom(dusk);
    ASSERT_TRUE(
        other.until([&] { return other.client.getActiveRoom() && other.client.getActiveRoom()->name == "Dusk"; }));
    const int duskId = other.client.getActiveRoom()->id;
    ASSERT_TRUE(live([&] { return mu().client().getRoom(duskId) != nullptr; }, 3000)) << "told behind the hub";
    // The host writes its game's size; the summary goes to the chat lobby's users only, while
    // the player still stands behind the hub.
    other.client.setRoomVariables({{"maxPlayers", 2}}, duskId);
    other.client.sendRoomVars(VX_GameServerClient::roomSummaryRequest({duskId}), {"#L#E"});
    ASSERT_TRUE(other.roundTrip());

    tap(*mu().multiplayerMenuScreen->chatLobbyButton);
    ASSERT_TRUE(onScreen(mu().chatRoomScreen));
    EXPECT_GE(rowOf(*lobby.roomList_lb, "Dusk"), 0);
    EXPECT_TRUE(live([&] {
        const auto summary = mu().summaryOf(duskId);
        return summary && summary->maxPlayers == 2;
    })) << "the row's summary, asked for on entering";
    EXPECT_EQ(lobby.roomListLabel->text(), "Games (2)");

    // Back behind the hub; the game closes meanwhile.
    tap(*lobby.logOutButton);
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));
    other.client.joinRoom("Main Lobby", "");
    ASSERT_TRUE(live([&] { return mu().client().getRoom(duskId) == nullptr; }, 3000)) << "told behind the hub";
    tap(*mu().multiplayerMenuScreen->chatLobbyButton);
    ASSERT_TRUE(onScreen(mu().chatRoomScreen));
    EXPECT_EQ(rowOf(*lobby.roomList_lb, "Dusk"), -1);
    EXPECT_EQ(lobby.roomListLabel->text(), "Games (1)");
}

TEST_F(ChatLobbyRoadTest, NoServerShowsTheRetryAndBackLeavesQuietly) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    std::uint16_t closedPort = 0;
    {
        mutest::ScriptedPeer nobody;
        closedPort = nobody.port;
    }  // nothing listens there now
    mu().client().portNumber = closedPort;
    tap(*main().launchScreen->multiplayerButton);
    auto& connect = *mu().connectScreen;
    ASSERT_TRUE(live([&] { return connect.connectButton->visible; }));
    EXPECT_TRUE(connect.couldNotConnectMessage->visible);
    EXPECT_FALSE(connect.processingRequestAnimation->visible);
    EXPECT_EQ(main().activeScreen, mu().connectScreen);

    // Retry against the running server opens the access screen.
    mu().client().portNumber = server.port;
    frames(60);
    tap(*connect.connectButton);
    EXPECT_TRUE(connect.processingRequestAnimation->visible);
    ASSERT_TRUE(onScreen(mu().multiplayerAccessScreen));
    tap(*mu().multiplayerAccessScreen->backButton);
    ASSERT_TRUE(
        live([&] { return main().activeScreen == main().launchScreen && !mu().client().isConnected(); }));
    frames(60);
    EXPECT_EQ(promptTitle(), "");
}

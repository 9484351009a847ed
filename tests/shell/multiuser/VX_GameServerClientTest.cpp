// The game-server client against a real vexmoor-server of this build.
#include "MultiuserTestKit.hpp"

using namespace mutest;

namespace {

// Each test gets its own server process, already holding the member account "Wanderer" and already
// running. A failed assertion in SetUp keeps the test body from running, so the tests may rely on
// the account and on server.port without checking them again.
class ServerRoadTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        ASSERT_TRUE(server.createAccount("Wanderer", "Secret Pass"));
        ASSERT_TRUE(server.start());
    }
    ServerProcess server;
};

// The room id of the game row of that name on the chat lobby of this instance.
int gameRow(Instance& i, const std::string& name) {
    // The client may no longer know a listed id, so a null room is skipped. With no match the
    // result is -1; callers that poll find no summary under that id and simply try again.
    for (int id : i.host.chatLobby.rooms)
        if (const auto* r = i.client.getRoom(id); r && r->name == name) return id;
    return -1;
}

}  // namespace

// Follows a member's login step by step, by hand instead of through logIn, so that the state after
// it can be checked piece by piece.
TEST_F(ServerRoadTest, MemberLoginReachesTheHubBehindAccess) {
    Instance member;
    // A numeric loopback address keeps the connection plain, which suits this server: the fixture
    // starts it without a certificate.
    member.client.ips = {"127.0.0.1"};
    member.client.portNumber = server.port;
    member.client.openConnection();
    ASSERT_TRUE(member.until([&] { return member.onScreen("multiplayerAccessScreen"); }));
    // Name and digest both use a spelling whose letter case differs from the account's. The login
    // must still succeed, and myName must then give the account's own spelling.
    member.client.logUserIn("wANDERER", platform::SHA1::getHashedPassword("wANDERER", "Secret Pass"));
    ASSERT_TRUE(member.until([&] { return member.client.getActiveRoom() != nullptr; }));
    // From here on nothing waits, so all that these checks read must be in place by the time the
    // client has an active room.
    EXPECT_EQ(member.client.myName(), "Wanderer");
    EXPECT_GT(member.host.account, 0);
    EXPECT_TRUE(member.client.isLoggedIn);
    EXPECT_TRUE(member.client.hasRoomList);
    EXPECT_EQ(member.client.getActiveRoom()->name, "Access");
    EXPECT_EQ(member.host.activeScreenName(), "multiplayerMenuScreen");
    // Two notions of a room meet here: getActiveRoom is the room joined on the server, activeRoom
    // points to one of the host's lobby objects. In "Access" that is already the chat lobby,
    // though the menu is on screen.
    EXPECT_EQ(member.client.activeRoom, &member.host.chatLobby);
    EXPECT_TRUE(member.host.chatLobby.users.empty());  // "Access" shows nobody
    // A member's first login after the account was made greets once.
    EXPECT_TRUE(member.host.hasPrompt("Registration Successful"));
}

// The digest is well formed but made from another password, so the refusal comes from comparing
// credentials. The text shown does not tell which of name and password was wrong.
TEST_F(ServerRoadTest, RefusedLoginShowsTheErrorAndReturnsToTheAccessScreen) {
    Instance member;
    member.client.portNumber = server.port;
    member.client.openConnection();
    ASSERT_TRUE(member.until([&] { return member.onScreen("multiplayerAccessScreen"); }));
    // Forgets the screens seen so far. Otherwise the access screen waited for above could pass for
    // the one that has to appear after the refusal.
    member.host.screens.clear();
    member.client.logUserIn("Wanderer", platform::SHA1::getHashedPassword("Wanderer", "wrong"));
    ASSERT_TRUE(member.until([&] { return member.host.hasPrompt("Login Error"); }));
    EXPECT_EQ(member.host.prompts.back().text, "Invalid user name or password.");
    EXPECT_EQ(member.host.activeScreenName(), "multiplayerAccessScreen");
    EXPECT_FALSE(member.client.isLoggedIn);
}

// Covers both sides of one rule: a guest's login brings the welcome prompt, unless the host is
// registering, when the same login leads to the "Registration" room instead.
TEST_F(ServerRoadTest, GuestGetsTheWelcomeWithItsRegisterLinkButNotWhileRegistering) {
    Instance guest;
    ASSERT_TRUE(guest.logIn(server.port));
    // The guest's name is not chosen by the test, so the expected title is built from what the
    // client reports after the login.
    ASSERT_TRUE(guest.host.hasPrompt("Welcome, " + guest.client.myName()));
    // Here the register link has to stay real markup. The same link inside a news text is turned
    // into plain text, as the news test below shows.
    EXPECT_NE(guest.host.prompts.back().text.find("<a href='event:register'>"), std::string::npos);
    EXPECT_EQ(guest.host.account, 0);

    Instance registering;
    // The flag is set before connecting because the client's handling of the login depends on it.
    registering.host.registering = true;
    registering.client.portNumber = server.port;
    registering.client.openConnection();
    ASSERT_TRUE(registering.until([&] { return registering.onScreen("multiplayerAccessScreen"); }));
    registering.client.logUserIn("guest");
    // The road joins "Registration" and sends the form's record there.
    ASSERT_TRUE(registering.until([&] { return registering.client.pendingRequests("Registration") == 1; }));
    // The request waiting in "Registration" proves that the login is already behind us, so a
    // missing welcome is not merely one that has yet to arrive.
    EXPECT_FALSE(registering.host.hasPrompt("Welcome, " + registering.client.myName()));
    EXPECT_EQ(registering.client.getActiveRoom()->name, "Registration");
}

// Two clients share one server, so each effect is checked on the receiving side: the user list,
// the chat line, the private message and finally the departure.
TEST_F(ServerRoadTest, MemberAndGuestMeetInTheChatLobbyAndChatEscaped) {
    Instance member, guest;
    ASSERT_TRUE(member.logIn(server.port, "Wanderer", "Secret Pass"));
    ASSERT_TRUE(guest.logIn(server.port));
    ASSERT_TRUE(member.enterChatLobby());
    ASSERT_TRUE(guest.enterChatLobby());
    // The member entered first and has to wait for news of the guest. The guest entered second and
    // finds both users listed, so its own list is checked without a wait.
    ASSERT_TRUE(member.until([&] { return member.host.chatLobby.users.size() == 2; }));
    EXPECT_EQ(guest.host.chatLobby.users.size(), 2u);
    EXPECT_EQ(member.host.activeScreenName(), "chatRoomScreen");
    // The member's row carries the rating under the name the rows read.
    const auto* row = guest.host.chatLobby.user("Wanderer");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->vars.at("avgRating"), 1000);
    // The row carries the same number that the member's host holds as its account, which lets
    // another client identify the member by more than the name.
    EXPECT_EQ(row->vars.at("vxId"), member.host.account);

    // "<b>hi</b>" typed: the sender's filter, the server and the receivers keep it text.
    member.client.sendPublicMessage("&lt;b&gt;hi&lt;/b&gt; & more");
    // Exactly one level of escaping is expected: the "&lt;" that was sent stays "&lt;" and does
    // not become "&amp;lt;", while the bare "&" turns into "&amp;". Only the bold sender label is
    // real markup.
    const std::string shown = "<b>[ Wanderer ]:</b> &lt;b&gt;hi&lt;/b&gt; &amp; more";
    // The emptiness test comes first because back() on an empty container is undefined, and the
    // line may take several polls to arrive.
    ASSERT_TRUE(guest.until(
        [&] { return !guest.host.chatLobby.chat.empty() && guest.host.chatLobby.chat.back() == shown; }));
    ASSERT_TRUE(member.until(
        [&] { return !member.host.chatLobby.chat.empty() && member.host.chatLobby.chat.back() == shown; }));

    // A raw tag from a client that skipped its filter stays text as well.
    guest.client.sendPrivateMessage("<a href='event:register'>x</a>", member.client.myUserId());
    // Waits for the type as well, so that a message of another kind at the end of the list does
    // not end the wait early.
    ASSERT_TRUE(member.until(
        [&] { return !member.host.messages.empty() && member.host.messages.back().type == "private"; }));
    EXPECT_EQ(member.host.messages.back().sender, guest.client.myName());
    // No raw bracket at all may be left. The next check adds that the text did arrive in escaped
    // form, so dropping the message's content would fail too.
    EXPECT_EQ(member.host.messages.back().html.find('<'), std::string::npos);
    EXPECT_NE(member.host.messages.back().html.find("&lt;a href="), std::string::npos);

    // Users leaving are taken off the list.
    guest.client.disconnect();
    ASSERT_TRUE(member.until([&] { return member.host.chatLobby.users.size() == 1; }));
    // Index 0 exists because the assertion above ends the test unless exactly one user is left.
    EXPECT_EQ(member.host.chatLobby.users[0].name, "Wanderer");
}

// Follows one room from both ends: the member creates and hosts it, the guest sees it as a lobby
// row, passes the join check and enters as spectator.
TEST_F(ServerRoadTest, CreatedRoomGetsAHostAndItsSummaryRowOnTheOtherLobby) {
    Instance member, guest;
    ASSERT_TRUE(member.logIn(server.port, "Wanderer", "Secret Pass"));
    ASSERT_TRUE(guest.logIn(server.port));
    ASSERT_TRUE(member.enterChatLobby());
    ASSERT_TRUE(guest.enterChatLobby());

    platform::RoomSettings open;
    open.name = "Room1";
    open.maxUsers = 4;
    open.maxSpectators = 2;
    // The other client's row and join check rest on these variables: status 0 with free seats
    // reads as "Open", and the versions decide whether the two clients may play together.
    open.vars = {{"gameStatus", 0}, {"clientVersion", "1.8.7"}, {"minVersion", "1.8.0"}};
    member.client.createRoom(open);
    // The creator lands in the game lobby, is seated and writes the host variables.
    ASSERT_TRUE(member.until([&] {
        // There may be no active room while the client changes rooms, hence the null test. Waiting
        // for the name alone would be too early, since the host variables are written after the
        // creator is in.
        const auto* r = member.client.getActiveRoom();
        return r && r->name == "Room1" && r->variable("gameHost") == "Wanderer" &&
               r->variable("maxPlayers") == 4;
    }));
    EXPECT_EQ(member.client.activeRoom, &member.host.lobby);
    EXPECT_EQ(member.host.activeScreenName(), "gameOptionsScreen");
    // Seats count from 1, and the creator takes the first. The second player in the tests below
    // gets 2.
    EXPECT_EQ(member.client.myPlayerIndex(), 1);
    EXPECT_FALSE(member.client.isSpectator());
    EXPECT_TRUE(member.host.lobby.hostControls);
    EXPECT_EQ(member.host.lobby.myBox, (std::pair<int, std::string>{1, "Wanderer"}));

    // The other lobby lists the room and fills its row from the server's summaries.
    int room = -1;
    // The row can be listed before its counts are known, so the wait asks for the final numbers,
    // not just for an entry. The captured room keeps the id of the last poll and serves for the
    // join below.
    ASSERT_TRUE(guest.until([&] {
        room = gameRow(guest, "Room1");
        auto it = guest.host.summaries.find(room);
        return it != guest.host.summaries.end() && it->second.numPlayers == 1 && it->second.maxPlayers == 4;
    }));
    // The wait above ended on an existing entry, so operator[] finds it and does not insert an
    // empty one.
    const RoomSummary& s = guest.host.summaries[room];
    EXPECT_EQ(s.playersText(), "1/4");
    EXPECT_EQ(s.spectatorsText(), "0/2");
    // The argument tells status that the viewer is a guest, which matters when the ban list names
    // guests.
    EXPECT_EQ(s.status(true).text, "Open");
    EXPECT_EQ(s.status(true).color, "#00FF00");

    // Tapping the row asks the join question; the guest joins as spectator.
    VX_JoinCheckInput in;
    // joinCheck only works out the question to ask and joins nothing; the test plays the user's
    // answer itself with joinRoom.
    in.roomName = "Room1";
    in.summary = &s;
    in.myName = guest.client.myName();
    const auto decision = joinCheck(in);
    ASSERT_EQ(decision.kind, VX_JoinDecision::Kind::Join);
    EXPECT_EQ(decision.title, "Join game \"Room1\"?");
    EXPECT_EQ(decision.message, "Would you like to join game as player or spectator?");
    // One of four seats and none of two spectator places are taken, so both ways in are open and
    // the choice is left to the user.
    EXPECT_EQ(decision.joinAs, "choose");
    EXPECT_FALSE(decision.password);
    // The last argument picks the role: true enters as spectator, false asks for a player's seat.
    guest.client.joinRoom(room, "", true);
    // The client's room and the lobby object showing it are separate states, so both must have
    // arrived before the checks below.
    ASSERT_TRUE(guest.until([&] {
        const auto* r = guest.client.getActiveRoom();
        return r && r->name == "Room1" && guest.host.lobby.roomName == "Room1";
    }));
    EXPECT_TRUE(guest.client.isSpectator());
    EXPECT_EQ(guest.client.activeRoom, &guest.host.lobby);
    // The host sees the spectator arrive and keeps the host controls.
    ASSERT_TRUE(member.until(
        [&] { return member.client.getActiveRoom()->variable("spectator") == guest.client.myName(); }));
    EXPECT_EQ(member.host.lobby.hostName, "Wanderer");
    // The guest learns the host's name from the room, which may take a moment longer than the
    // join. Knowing the host must not give the guest the host's controls.
    ASSERT_TRUE(guest.until([&] { return guest.host.lobby.hostName == "Wanderer"; }));
    EXPECT_FALSE(guest.host.lobby.hostControls);
}

// Shows that the password is asked for by the client but judged by the server: the row and the
// question announce it, and a wrong one is refused only on joining.
TEST_F(ServerRoadTest, PrivateRoomShowsPrivateAndAsksForThePassword) {
    Instance member, guest;
    ASSERT_TRUE(member.logIn(server.port, "Wanderer", "Secret Pass"));
    ASSERT_TRUE(guest.logIn(server.port));
    ASSERT_TRUE(guest.enterChatLobby());
    platform::RoomSettings closed;
    closed.name = "Ann's Den";
    closed.password = "knock";
    closed.maxUsers = 2;
    closed.maxSpectators = 1;
    closed.vars = {{"gameStatus", 0}, {"clientVersion", "1.8.7"}, {"minVersion", "1.8.0"}};
    // The member creates the room straight from the hub, without entering the chat lobby; only the
    // guest needs the lobby, to see the row.
    member.client.createRoom(closed);
    ASSERT_TRUE(member.until([&] { return member.client.getActiveRoom()->variable("maxPlayers") == 2; }));
    int room = -1;
    ASSERT_TRUE(guest.until([&] {
        room = gameRow(guest, "Ann's Den");
        auto it = guest.host.summaries.find(room);
        return it != guest.host.summaries.end() && it->second.maxPlayers == 2;
    }));
    const RoomSummary& s = guest.host.summaries[room];
    EXPECT_EQ(s.status(true).text, "Private");
    EXPECT_EQ(s.status(true).color, "#FF9900");
    // The player's own name and number keep their defaults, since they count for rejoining a
    // started game and for bans, and neither applies to this room.
    VX_JoinCheckInput in;
    in.roomName = "Ann's Den";
    in.summary = &s;
    const auto decision = joinCheck(in);
    EXPECT_TRUE(decision.password);
    // The room's name is escaped for display, so its apostrophe becomes "&#39;". The quotation
    // marks around it belong to the question and stay as they are.
    EXPECT_EQ(decision.title, "Join game \"Ann&#39;s Den\"?");

    // A refused join must leave the connection usable, as the second try with the right password
    // runs over it.
    guest.client.joinRoom(room, "wrong", false);
    ASSERT_TRUE(guest.until([&] { return guest.host.hasPrompt("Room Join Error"); }));
    EXPECT_EQ(guest.host.prompts.back().text, "Wrong password.");
    guest.client.joinRoom(room, "knock", false);
    ASSERT_TRUE(guest.until(
        [&] { return guest.client.getActiveRoom()->id == room && guest.client.myPlayerIndex() == 2; }));
}

// An unexpected loss has to undo the whole session: prompt, title screen, login flag and room list
// are all checked after the one event.
TEST_F(ServerRoadTest, StoppingTheServerShowsConnectionLostOverTheTitle) {
    Instance guest;
    ASSERT_TRUE(guest.logIn(server.port));
    ASSERT_TRUE(guest.enterChatLobby());
    server.stop();
    ASSERT_TRUE(guest.until([&] { return guest.host.hasPrompt("Connection Lost"); }));
    EXPECT_EQ(guest.host.prompts.back().text, "Your connection was lost.");
    EXPECT_EQ(guest.host.activeScreenName(), "launchScreen");
    EXPECT_FALSE(guest.client.isLoggedIn);
    EXPECT_FALSE(guest.client.hasRoomList);
    // The count stands at 1 although the guest sat in the chat lobby and no game was running: the
    // loss ends the game once, whatever the room.
    EXPECT_EQ(guest.host.gamesEnded, 1);
}

// A wanted disconnect is silent, but its silence must not reach over to a later connection, so the
// test loses a second one for real.
TEST_F(ServerRoadTest, WantedDisconnectsShowNoPromptButTheNextLossDoes) {
    Instance guest;
    ASSERT_TRUE(guest.logIn(server.port));
    guest.client.disconnect();  // the access screen's back button
    ASSERT_TRUE(guest.until(
        [&] { return !guest.client.isConnected() && guest.host.activeScreenName() == "launchScreen"; }));
    // The flag has to be down again once the wanted disconnect is done; left up, it would also
    // silence the real loss further down.
    EXPECT_FALSE(guest.client.disconnectOnPurpose);

    // The next connection: what the wanted disconnect still had to bring came before it.
    ASSERT_TRUE(guest.logIn(server.port));
    EXPECT_FALSE(guest.host.hasPrompt("Connection Lost"));
    // This time the server goes away without the client asking for it, so the prompt must appear.
    server.stop();
    ASSERT_TRUE(guest.until([&] { return guest.host.hasPrompt("Connection Lost"); }));
}

// Runs logUserOut twice with the same client. What differs is host.registering: while it is set
// the connection survives the logout, and once it is cleared the same call closes it.
TEST_F(ServerRoadTest, HubLogoutClosesTheConnectionButNotOnTheRegistrationRoad) {
    Instance guest;
    ASSERT_TRUE(guest.logIn(server.port));
    guest.host.registering = true;
    guest.client.logUserOut();
    ASSERT_TRUE(guest.until([&] { return !guest.client.hasRoomList; }));  // the logout event
    EXPECT_FALSE(guest.client.isLoggedIn);
    EXPECT_NE(guest.host.activeScreenName(), "launchScreen");

    // Logged in again on the same connection: it stayed open.
    guest.host.registering = false;
    guest.client.logUserIn("guest");
    // The logout took both flags down, so finding them up again proves a new login and not
    // leftovers of the first. No openConnection was needed in between.
    ASSERT_TRUE(guest.until([&] { return guest.client.isLoggedIn && guest.client.hasRoomList; }));
    EXPECT_TRUE(guest.client.isConnected());
    EXPECT_FALSE(guest.host.hasPrompt("Connection Lost"));
    guest.client.logUserOut();
    ASSERT_TRUE(guest.until([&] { return !guest.client.isConnected(); }));
    EXPECT_EQ(guest.host.activeScreenName(), "launchScreen");
    // The next connection: a loss the logout still had to bring came before it.
    ASSERT_TRUE(guest.logIn(server.port));
    EXPECT_FALSE(guest.host.hasPrompt("Connection Lost"));
}

// Leaving a game room has to bring back the lobby object, the screen and the server room together,
// and to end the game exactly once.
TEST_F(ServerRoadTest, LeavingAGameRoomReturnsThroughTheRoomListToTheGateway) {
    Instance member;
    ASSERT_TRUE(member.logIn(server.port, "Wanderer", "Secret Pass"));
    ASSERT_TRUE(member.enterChatLobby());
    platform::RoomSettings open;
    open.name = "Room1";
    open.vars = {{"gameStatus", 0}, {"clientVersion", "1.8.7"}, {"minVersion", "1.8.0"}};
    member.client.createRoom(open);
    ASSERT_TRUE(member.until([&] { return member.client.activeRoom == &member.host.lobby; }));
    member.client.leaveGameRoom();
    // Between leaving one room and entering the next the client may have no room, so the pointer
    // is tested before its name is read.
    ASSERT_TRUE(member.until([&] {
        return member.client.getActiveRoom() && member.client.getActiveRoom()->name == "Main Lobby";
    }));
    EXPECT_EQ(member.client.activeRoom, &member.host.chatLobby);
    EXPECT_EQ(member.host.activeScreenName(), "chatRoomScreen");
    EXPECT_EQ(member.host.gamesEnded, 1);
}

TEST_F(ServerRoadTest, NewsOfTheLoginReplyKeepsOnlySafeMarkup) {
    // The server is already running, but the guest logs in only afterwards, so its login reply
    // includes this entry.
    ASSERT_TRUE(server.addNews(
        "<b>Patch</b> <a href=\"event:register\">now</a> <a href=\"https://vexmoor.net/n\">read</a>"));
    Instance guest;
    ASSERT_TRUE(guest.logIn(server.port));
    ASSERT_EQ(guest.host.news.size(), 1u);
    // Three outcomes in one string: the bold tag passes unchanged, the event link's opening tag
    // becomes visible text and its closing tag disappears, and the https link is written anew with
    // single quotes and a target.
    EXPECT_EQ(guest.host.news[0],
              "<b>Patch</b> &lt;a href=&quot;event:register&quot;&gt;now "
              "<a href='https://vexmoor.net/n' target='_blank'>read</a>");
}

// Uses the plain client fixture because this server has to be started with certificate options,
// while ServerRoadTest has started its own without them. Guests suffice, so no account is made.
TEST_F(ClientTest, HostNamesSpeakTlsAndTheCertificateIsChecked) {
    ServerProcess server;
    const std::string cert = server.dir() + "/cert.pem", key = server.dir() + "/key.pem";
    // Makes a self-signed certificate for one day. The key is left without a passphrase so that
    // the server can load it unattended, and the alternative name matches the host name the
    // clients connect to.
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
        "-addext subjectAltName=DNS:localhost -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    // The test needs the openssl command line tool; without it the command returns a nonzero
    // status and the test fails here.
    ASSERT_EQ(std::system(make.c_str()), 0);
    ASSERT_TRUE(server.start({"--tls-cert", cert, "--tls-key", key}));

    // "localhost" is a name, not a loopback address: the client speaks TLS to it.
    platform::ServerClient::Settings trusting;
    // A self-signed certificate is its own issuer, so naming the same file as the authority lets
    // this client accept the server.
    trusting.caFile = cert;
    Instance guest(trusting);
    guest.client.ips = {"localhost"};
    guest.client.portNumber = server.port;
    guest.client.openConnection();
    ASSERT_TRUE(guest.until([&] { return guest.onScreen("multiplayerAccessScreen"); }));
    guest.client.logUserIn("guest");
    ASSERT_TRUE(guest.until([&] { return guest.client.hasRoomList; }));

    // Without the certificate among the trusted ones the connection is refused.
    Instance doubting;
    // Host name and port equal those of the first client. Only the certificate file is missing
    // from its settings, so the failure can be put down to the check.
    doubting.client.ips = {"localhost"};
    doubting.client.portNumber = server.port;
    doubting.client.openConnection();
    ASSERT_TRUE(doubting.until([&] { return doubting.host.connectionFailures == 1; }));
    EXPECT_EQ(doubting.host.activeScreenName(), "connectScreen");
}

// Both clients go from the hub into the room. The test then sends through the narrow interface and
// looks at the order in which the other side receives.
TEST_F(ServerRoadTest, BattleCommandsTravelThroughTheServerApiToTheOthersInTheRoom) {
    Instance member, guest;
    ASSERT_TRUE(member.logIn(server.port, "Wanderer", "Secret Pass"));
    ASSERT_TRUE(guest.logIn(server.port));
    platform::RoomSettings open;
    open.name = "Room1";
    open.vars = {{"gameStatus", 0}, {"clientVersion", "1.8.7"}, {"minVersion", "1.8.0"}};
    member.client.createRoom(open);
    // No maxUsers was set, so the room settings' default applies and gives two seats.
    ASSERT_TRUE(member.until([&] { return member.client.getActiveRoom()->variable("maxPlayers") == 2; }));
    // Joining by name needs no room id, so the guest can skip the lobby list.
    guest.client.joinRoom("Room1", "", false);
    ASSERT_TRUE(guest.until([&] { return guest.client.myPlayerIndex() == 2; }));
    // The newcomer's seat: the others send it their slot's data, to it alone.
    ASSERT_TRUE(member.until([&] { return !member.host.lobby.dataSentTo.empty(); }));
    // Comparing the whole list proves both halves of the rule: one sending took place, and the
    // newcomer was its only addressee.
    EXPECT_EQ(member.host.lobby.dataSentTo, std::vector<int>{guest.client.myUserId()});
    ASSERT_TRUE(guest.until([&] { return guest.host.lobby.myBox.first == 2; }));
    EXPECT_EQ(guest.host.lobby.myBox.second, guest.client.myName());

    // What the engine calls: the battle's view of the client.
    VX_ServerApi& api = member.client;
    ASSERT_TRUE(api.isConnected());
    EXPECT_EQ(api.myName(), "Wanderer");
    EXPECT_FALSE(api.isSpectator());
    // The first command goes to the whole room, the second only to the listed user ids. The guest
    // is reached by both, and in the order of sending.
    api.sendCmd("cT=eT|id=0");
    api.sendCmdToGroup("cT=cS|t=5", {guest.client.myUserId()});
    // The room's summaries ("rV") may arrive between them: only the battle's commands count here.
    auto battleCommands = [&] {
        std::vector<std::string> out;
        // Finding the prefix with rfind at position 0 is a starts-with test, so a command that
        // contains the text further on is kept.
        for (const auto& c : guest.host.commands)
            if (c.rfind("cT=rV|", 0) != 0) out.push_back(c);
        return out;
    };
    ASSERT_TRUE(guest.until([&] { return battleCommands().size() >= 2; }));
    const auto received = battleCommands();
    // Counted from the end because other battle commands may have arrived earlier. The wait for at
    // least two entries keeps the index from running below zero.
    EXPECT_EQ(received[received.size() - 2], "cT=eT|id=0");
    EXPECT_EQ(received.back(), "cT=cS|t=5");
    // Absence can only be checked at a settled moment: after a full round trip to the server, an
    // echo of the member's own command would have come back.
    ASSERT_TRUE(member.roundTrip());
    EXPECT_EQ(std::count(member.host.commands.begin(), member.host.commands.end(), "cT=eT|id=0"), 0);
}

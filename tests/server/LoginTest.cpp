/*
 * Runs logins and what depends on them against a real server, mostly through the project's own
 * client. The fixture supplies the server, its port and the account store; a TestClient sends a
 * request, and the test then waits for the reply or event that answers it. Refusals come back as
 * an error text in the reply, with an empty text for success, and the connection stays open. The
 * later tests build on a finished login: role checks, registration through the zone and the
 * ratings in a member's row.
 */
#include "ServerTestKit.hpp"

using namespace vxtest;

using LoginTest = ServerFixture;

TEST_F(LoginTest, GuestsGetUniqueNamesWithoutSeparators) {
    TestClient a, b;
    const auto ra = a.guest(port);
    const auto rb = b.guest(port);
    ASSERT_EQ(ra.value("error", "?"), "");
    ASSERT_EQ(rb.value("error", "?"), "");
    const std::string na = ra["name"], nb = rb["name"];
    EXPECT_NE(na, nb);
    // These characters part fields in the texts that carry names. The login name, for instance,
    // has a colon before the version, and a guest name holding one could not be told apart from
    // what follows it.
    for (const auto& name : {na, nb}) {
        EXPECT_EQ(name.find_first_of("|=,;:"), std::string::npos) << name;
        EXPECT_FALSE(name.empty());
    }
    EXPECT_EQ(ra["vxId"], 0);
    EXPECT_EQ(a.client.myUserId(), ra["myUserId"].get<int>());
    EXPECT_NE(ra["myUserId"], rb["myUserId"]);
    EXPECT_TRUE(a.ownThread);
}

TEST_F(LoginTest, LoginReplyCarriesEveryField) {
    TestClient a;
    const auto reply = a.guest(port);
    for (const char* key : {"cmd", "error", "name", "myUserId", "vxId", "heroesList", "defaultMapList", "mapList",
                            "mapSlots", "newsItems", "friends"})
        EXPECT_TRUE(reply.contains(key)) << key;
}

// The name sent is "wANDERER:1.8.7,#3": the part before the last colon is the account, the rest
// the version. The digest is made with the name as typed, so it has to match whatever the case of
// the letters.
TEST_F(LoginTest, MemberLogsInWithNameSplitAtLastColonAndDigest) {
    const int id = addMember("Wanderer", "Secret Pass");
    ASSERT_GT(id, 0);
    TestClient a;
    ASSERT_TRUE(a.connect(port));
    // Case of the typed name does not matter; the reply spells it as registered.
    a.client.login("Vexmoor", "wANDERER:1.8.7,#3", platform::SHA1::getHashedPassword("wANDERER", "Secret Pass"));
    auto reply = a.nextReply("Login");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->object["error"], "");
    EXPECT_EQ(reply->object["name"], "Wanderer");
    EXPECT_EQ(reply->object["vxId"], id);
    EXPECT_EQ(reply->object["lastLogin"], 0);  // first login

    // A second login of the same account replaces the first session.
    TestClient b;
    // The first login left its time behind, so lastLogin is no longer 0, and the older connection
    // is closed by the server without having asked for it.
    const auto second = b.member(port, "Wanderer", "Secret Pass");
    EXPECT_EQ(second.value("error", "?"), "");
    EXPECT_NE(second["lastLogin"], 0);
    EXPECT_TRUE(a.next(ServerEventType::ConnectionLost));
}

TEST_F(LoginTest, RefusalsHaveErrorTexts) {
    addMember("Wanderer", "right");
    struct Case {
        std::string zone, name, password, error;
    };
    // A wrong password and an unknown name get the same text, so the reply does not tell which
    // names exist. Wanderer fails twice here, one short of the three failures that bring the
    // waiting text in FailedLoginsBackOff.
    const std::vector<Case> cases = {
        {"Elsewhere", "guest:1.8.7,#3", "", "Unknown zone."},
        {"Vexmoor", "Wanderer:1.8.7,#3", platform::SHA1::getHashedPassword("Wanderer", "wrong"),
         "Invalid user name or password."},
        {"Vexmoor", "Nobody:1.8.7,#3", platform::SHA1::getHashedPassword("Nobody", "x"), "Invalid user name or password."},
        // The typed password itself is never accepted in place of its digest.
        {"Vexmoor", "Wanderer:1.8.7,#3", "right", "Invalid user name or password."},
    };
    // Every case has a new connection and expects it to outlive the refusal.
    for (const auto& c : cases) {
        TestClient a;
        ASSERT_TRUE(a.connect(port));
        a.client.login(c.zone, c.name, c.password);
        auto reply = a.nextReply("Login");
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(reply->object["error"], c.error) << c.name;
        EXPECT_TRUE(a.client.isConnected());
    }
}

TEST_F(LoginTest, FailedLoginsBackOff) {
    addMember("Wanderer", "right");
    TestClient a;
    ASSERT_TRUE(a.connect(port));
    const auto wrong = platform::SHA1::getHashedPassword("Wanderer", "wrong");
    // Three failures are still answered as plain wrong passwords; the fourth attempt meets the
    // wait, even though its digest is right.
    for (int i = 0; i < 3; ++i) {
        a.client.login("Vexmoor", "Wanderer:1.8.7,#3", wrong);
        EXPECT_EQ(a.nextReply("Login")->object["error"], "Invalid user name or password.");
    }
    // Even the right password waits now.
    a.client.login("Vexmoor", "Wanderer:1.8.7,#3", platform::SHA1::getHashedPassword("Wanderer", "right"));
    const std::string error = a.nextReply("Login")->object["error"];
    // rfind with position 0 finds the text only at the very start, so this checks the beginning
    // and leaves the rest of the message open.
    EXPECT_EQ(error.rfind("Too many failed logins.", 0), 0u) << error;
}

TEST_F(LoginTest, LogoutKeepsTheConnectionAndAllowsANewLogin) {
    TestClient a;
    a.guest(port);
    a.client.logout();
    ASSERT_TRUE(a.next(ServerEventType::Logout));
    EXPECT_TRUE(a.client.isConnected());
    a.client.getRoomList();  // refused while logged out
    // The refusal comes as a reply under the name of the request, not as a room list. The guest
    // login that follows uses the same connection.
    EXPECT_EQ(a.nextReply("getRoomList")->object["error"], "You are not logged in.");
    a.client.login("Vexmoor", "guest:1.8.7,#3", "");
    EXPECT_EQ(a.nextReply("Login")->object["error"], "");
}

TEST_F(LoginTest, SecondLoginOnOneConnectionIsRefused) {
    TestClient a;
    a.guest(port);
    a.client.login("Vexmoor", "guest:1.8.7,#3", "");
    EXPECT_EQ(a.nextReply("Login")->object["error"], "You are already logged in.");
}

TEST_F(LoginTest, DisconnectReportsTheLossOnce) {
    TestClient a;
    a.guest(port);
    a.client.disconnect();
    ASSERT_TRUE(a.next(ServerEventType::ConnectionLost));
    EXPECT_FALSE(a.client.isConnected());
    // And the client can connect again; a second report of the loss would have come before that.
    const auto from = a.cursor;
    // The cursor stands just behind the first loss in the event list, so counting from there finds
    // only a second report. The connect in between gives such a report time to arrive.
    EXPECT_TRUE(a.connect(port));
    EXPECT_EQ(std::count_if(a.events.begin() + static_cast<std::ptrdiff_t>(from), a.events.end(),
                            [](const ServerEvent& e) { return e.type == ServerEventType::ConnectionLost; }),
              0);
}

TEST_F(LoginTest, ConnectToAClosedPortFails) {
    const auto closedPort = port;
    // Destroying the server frees its port, so nothing listens there any more. The client tells of
    // the failure through a Connection event with success false.
    server.reset();
    TestClient a;
    a.client.connect("127.0.0.1", closedPort);
    auto e = a.next(ServerEventType::Connection);
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->success);
}

TEST_F(LoginTest, ModeratorAndAdministratorMessagesNeedTheirRoles) {
    addMember("Moddy", "pw", vxserver::AccountRole::Moderator);
    addMember("Boss", "pw", vxserver::AccountRole::Administrator);
    TestClient mod, boss, guest;
    mod.member(port, "Moddy", "pw");
    boss.member(port, "Boss", "pw");
    guest.guest(port);
    // All three have to be in the lobby before anything is sent, since the guest is the one who
    // must receive the messages.
    for (auto* c : {&mod, &boss, &guest}) {
        c->client.joinRoom("Main Lobby");
        ASSERT_TRUE(c->next(ServerEventType::JoinRoom));
    }
    guest.client.sendModeratorMessage("hi", false);
    EXPECT_EQ(guest.nextReply("modMsg")->object["error"], "Only moderators may send moderator messages.");
    // The roles are checked separately: a moderator may not send an administrator message.
    mod.client.sendAdminMessage("hi", true);
    EXPECT_EQ(mod.nextReply("adminMsg")->object["error"], "Only administrators may send administrator messages.");

    mod.client.sendModeratorMessage("Be <nice>", false);
    auto m = guest.next(ServerEventType::ModeratorMessage);
    ASSERT_TRUE(m);
    // Markup arrives escaped: "Be <nice>" is delivered as "Be &lt;nice&gt;".
    EXPECT_EQ(m->text, "Be &lt;nice&gt;");
    EXPECT_EQ(m->user.name, "Moddy");
    boss.client.sendAdminMessage("Restart at noon", true);
    auto a = guest.next(ServerEventType::AdminMessage);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "Restart at noon");
}

TEST_F(LoginTest, MemberLoginWithoutDatabaseIsRefused) {
    // A second server beside the fixture's, started without an account store. Its port has to be
    // asked for after the start, and the member login is refused while guests still get in on the
    // same connection.
    vxserver::Server guestsOnly(testConfig(), nullptr);
    guestsOnly.start();
    TestClient a;
    ASSERT_TRUE(a.connect(guestsOnly.port()));
    a.client.login("Vexmoor", "Wanderer:1.8.7,#3", platform::SHA1::getHashedPassword("Wanderer", "x"));
    EXPECT_EQ(a.nextReply("Login")->object["error"], "Member login is not available on this server.");
    a.client.login("Vexmoor", "guest:1.8.7,#3", "");
    EXPECT_EQ(a.nextReply("Login")->object["error"], "");
}

// The road is guest login, Registration room, extension request, logout, member login. The last
// step uses the name and password from the reply as they are, so the reply itself must be enough
// to log in with.
TEST_F(LoginTest, RegistrationRoadThroughTheZoneEndsInAMemberLogin) {
    TestClient a;
    a.guest(port);
    a.client.joinRoom("Registration");
    ASSERT_TRUE(a.next(ServerEventType::JoinRoom));
    a.client.sendExtensionMessage("DEDedodi", "Registration",
                                  nlohmann::json{{"userName", "Newcomer"},
                                                 {"password", platform::SHA1::getHashedPassword("Newcomer", "pw12")},
                                                 {"email", "new@example.org"},
                                                 {"portal", 3},
                                                 {"receiveNewsletter", 0}});
    auto reply = a.nextReply("Registration");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->object["error"], "");
    // Without the logout the member login would be refused, as a connection that is logged in
    // takes no second login.
    a.client.logout();
    ASSERT_TRUE(a.next(ServerEventType::Logout));
    a.client.login("Vexmoor", reply->object["userName"].get<std::string>() + ":1.8.7,#3",
                   reply->object["password"].get<std::string>());
    auto login = a.nextReply("Login");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->object["error"], "");
    EXPECT_EQ(login->object["name"], "Newcomer");
    EXPECT_EQ(login->object["lastLogin"], 0);  // the first login after registering
    EXPECT_GT(login->object["vxId"].get<int>(), 0);
    // Stored requests answer through the zone, with the caller taken from the session.
    a.client.sendExtensionMessage("DEDedodi", "Notify Update", nlohmann::json{{"vxId", 999}});
    // The request names the id 999, which is not taken from the session. Only some error text is
    // required, not a certain one.
    auto notify = a.nextReply("Notify Update");
    ASSERT_TRUE(notify);
    EXPECT_FALSE(notify->object["error"].get<std::string>().empty()) << notify->object.dump();
}

TEST_F(LoginTest, MemberRowsCarryTheRatingAsAvgRatingAndRating) {
    addMember("Wanderer", "Secret Pass");
    TestClient member, guest;
    ASSERT_EQ(member.member(port, "Wanderer", "Secret Pass").value("error", "?"), "");
    ASSERT_EQ(guest.guest(port).value("error", "?"), "");
    // The member joins first and its join is awaited, so the room that the guest receives on
    // joining already holds the member's row.
    member.client.joinRoom("Main Lobby");
    ASSERT_TRUE(member.next(ServerEventType::JoinRoom));
    guest.client.joinRoom("Main Lobby");
    auto joined = guest.next(ServerEventType::JoinRoom);
    ASSERT_TRUE(joined);
    const auto* row = joined->room.userByName("Wanderer");
    ASSERT_NE(row, nullptr);
    // A new account starts with 1000 in each rating and no wins.
    EXPECT_EQ(row->variable("avgRating"), 1000);
    // The start command of a live game reads the overall rating as "rating".
    EXPECT_EQ(row->variable("rating"), 1000);
    EXPECT_EQ(row->variable("duelRating"), 1000);
    EXPECT_EQ(row->variable("wins"), 0);
}

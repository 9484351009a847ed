/*
 * Checks how game commands travel between the members of a room: who gets them, in what order, who
 * may send which, and how room summaries are answered. The first tests share a host and two
 * members in one game and look at single commands. A later one sends from six clients at once and
 * compares the order each of them saw. The last ones use raw connections, so that they can send
 * frames before login, after logout, or around a change of membership.
 */
#include "ServerTestKit.hpp"

using namespace vxtest;

namespace {

class CmdRelayTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        host.guest(port);
        a.guest(port);
        b.guest(port);
        room = host.createGame("Relay", 4, 2);
        a.join(room);
        b.join(room);
        // The joins of a and b also reach members already present, so all three are cleared only
        // after the last join.
        for (auto* c : {&host, &a, &b}) c->drain();
    }
    // Both conditions are needed: other extension responses carry an object instead of command
    // strings, and they must not break a check for silence.
    static bool isCmd(const ServerEvent& e) { return e.type == ServerEventType::ExtensionResponse && e.stringForm; }
    TestClient host, a, b;
    int room = -1;
};

}  // namespace

TEST_F(CmdRelayTest, EveryoneElseGetsTheCommandButNotTheSender) {
    a.sendCmd("#E", "cT=updatePlayerHeroes|playerNumber=2|h=1,2,3");
    for (auto* c : {&host, &b}) {
        auto e = c->nextCmd("cT=updatePlayerHeroes");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->strings, std::vector<std::string>{"cT=updatePlayerHeroes|playerNumber=2|h=1,2,3"});
    }
    EXPECT_TRUE(a.quietFor(isCmd));
}

TEST_F(CmdRelayTest, UserIdTargetsReachOnlyThoseUsers) {
    host.sendCmd(std::to_string(b.client.myUserId()), "<c>cT=sG|r=0</c><c>cT=eT</c>");
    auto e = b.nextCmd("<c>");
    ASSERT_TRUE(e);
    // This check has to come before the next send, which names a as well.
    EXPECT_TRUE(a.quietFor(isCmd));
    host.sendCmd(std::to_string(a.client.myUserId()) + "," + std::to_string(b.client.myUserId()), "cT=cS|t=5");
    EXPECT_TRUE(a.nextCmd("cT=cS"));
    EXPECT_TRUE(b.nextCmd("cT=cS"));
}

TEST_F(CmdRelayTest, HostOnlyCommandsFromOthersAreRefused) {
    const std::string roomText = std::to_string(room);
    // The user id in these commands never matters, because the sender's role is enough for a
    // refusal. The last entry starts with a command that others may send, so a look at the first
    // command alone would let it through.
    const std::vector<std::string> hostOnly = {
        "cT=bootPlayer|userId=1|roomId=" + roomText, "cT=banPlayer|userId=1|roomId=" + roomText,
        "cT=makePlayer|userId=1|roomId=" + roomText, "cT=makeSpectator|userId=1|roomId=" + roomText,
        "cT=mH|userId=1|roomId=" + roomText,         "cT=sG|r=0",
        "cT=updateGameOptions|o=1",                  "cT=updateMap|m=2",
        "<c>cT=uA|x=1</c><c>cT=sG|r=0</c>",  // hidden in a command list
    };
    for (const auto& text : hostOnly) {
        a.sendCmd("#E", text);
        auto e = a.nextCmd("Error");
        ASSERT_TRUE(e) << text;
        // A refusal is three strings, with the request's name second and the reason third. The
        // size is asserted first because the lines below index into it.
        ASSERT_EQ(e->strings.size(), 3u);
        EXPECT_EQ(e->strings[1], "cmd");
        EXPECT_EQ(e->strings[2].rfind("Only the game host may send ", 0), 0u) << e->strings[2];
    }
    // One check after the loop covers all the refused commands, since any that leaked would still
    // be waiting at b. It must precede the host's own command, which b does receive.
    EXPECT_TRUE(b.quietFor(isCmd));
    // From the host they pass.
    host.sendCmd("#E", "cT=bootPlayer|userId=1|roomId=" + roomText);
    EXPECT_TRUE(b.nextCmd("cT=bootPlayer"));
}

TEST_F(CmdRelayTest, BadTargetsAndShapesAreErrors) {
    // An empty target, an unknown letter, a list with one entry that is no number, and #R with
    // nothing behind it. The other summary tests show #R accepted when a user id or further
    // letters follow.
    for (const auto& target : {"", "#X", "12,abc", "#R"}) {
        a.sendCmd(target, "cT=x");
        auto e = a.nextCmd("Error");
        ASSERT_TRUE(e) << target;
    }
    a.client.sendExtensionMessage("DEDedodi", "cmd", std::vector<std::string>{"#E"});
    EXPECT_EQ(a.nextCmd("Error")->strings[2], "A command needs a target and a text.");
    // The third string is optional, but when present it must be a number, even if target and text
    // are good.
    a.client.sendExtensionMessage("DEDedodi", "cmd", std::vector<std::string>{"#E", "cT=uA", "not-a-number"});
    EXPECT_EQ(a.nextCmd("Error")->strings[2], "Malformed game record id.");
    // With a record id the command still travels.
    a.client.sendExtensionMessage("DEDedodi", "cmd", std::vector<std::string>{"#E", "cT=uA|a=1", "57"});
    EXPECT_TRUE(b.nextCmd("cT=uA"));
}

TEST_F(CmdRelayTest, SummaryRequestAnswersWithServerCountedSpectators) {
    TestClient watcher;
    watcher.guest(port);
    watcher.join(room, true);
    host.client.setRoomVariables({{"numPlayers", 3}, {"maxPlayers", 4}, {"numBots", 0}, {"bannedIDs", "x,17"}});
    // The host's own update shows that the server has applied the variables. Without this wait,
    // the request from a, which travels on another connection, could be answered with the old
    // values.
    ASSERT_TRUE(host.next(ServerEventType::RoomVariablesUpdate));
    host.drain();
    // Room 4242 does not exist and is left out of the answer without an error. The fields around
    // the tilde may come in either order: the next test puts cT=rV first.
    a.sendCmd("#R" + std::to_string(a.client.myUserId()), "rIds=" + std::to_string(room) + ",4242~cT=rV");
    auto e = a.nextCmd("cT=rV");
    ASSERT_TRUE(e);
    const std::string hostName = host.client.getActiveRoom()->variable("gameHost");
    // nS:1 is the watcher, whom no variable mentions, so that number comes from the server's own
    // count. The values set above come back as nP:3, mP:4, nB:0 and bI:x,17.
    EXPECT_EQ(e->strings[0], "cT=rV|rVs=rId:" + std::to_string(room) + ";gS:0;nB:0;nS:1;mP:4;nP:3;mS:2;iP:false;cV:1.8.7;mV:1.8.0;gH:" +
                                 hostName + ";bI:x,17");
    EXPECT_TRUE(host.quietFor(isCmd));  // only the asking user
}

TEST_F(CmdRelayTest, SummaryToLobbyAndRoomAndUpdatePushes) {
    TestClient lobby;
    lobby.guest(port);
    lobby.client.joinRoom("Main Lobby");
    ASSERT_TRUE(lobby.next(ServerEventType::JoinRoom));
    lobby.drain();
    // The letters add up: #L brings in the lobby and #E the room without its sender, so the host
    // stays quiet.
    host.sendCmd("#R#L#E", "cT=rV~rIds=" + std::to_string(room));
    EXPECT_TRUE(lobby.nextCmd("cT=rV|rVs=rId:" + std::to_string(room)));
    EXPECT_TRUE(a.nextCmd("cT=rV"));
    EXPECT_TRUE(host.quietFor(isCmd));
    // A change in the game room is pushed to the lobby as one summary.
    host.client.setRoomVariables({{"gameStatus", 1}});
    auto push = lobby.nextCmd("cT=uR");
    ASSERT_TRUE(push);
    EXPECT_NE(push->strings[0].find("rId=" + std::to_string(room) + "|gS=1"), std::string::npos) << push->strings[0];
}

TEST_F(CmdRelayTest, SummaryValuesCannotBreakTheRecord) {
    // These five characters separate fields and values in commands and summaries. They are
    // dropped, not escaped, so a;b:c$d|e=f becomes abcdef and the record still splits in the right
    // places.
    host.client.setRoomVariables({{"humanPlayers", "a;b:c$d|e=f"}});
    ASSERT_TRUE(host.next(ServerEventType::RoomVariablesUpdate));
    a.sendCmd("#R" + std::to_string(a.client.myUserId()), "cT=rV~rIds=" + std::to_string(room));
    auto e = a.nextCmd("cT=rV");
    ASSERT_TRUE(e);
    EXPECT_NE(e->strings[0].find(";hP:abcdef;"), std::string::npos) << e->strings[0];
}

TEST_F(CmdRelayTest, KeepAliveGetsNoAnswer) {
    a.client.sendExtensionMessage("DEDedodi", "dontDropMe", nlohmann::json::object());
    // The predicate accepts every event, so even an error reply would fail this check.
    EXPECT_TRUE(a.quietFor([](const ServerEvent&) { return true; }));
    a.client.sendExtensionMessage("DEDedodi", "NoSuchThing", nlohmann::json::object());
    EXPECT_EQ(a.nextReply("NoSuchThing")->object["error"], "Unknown request.");
    // The same request name gets an error here, so the silence above belongs to the extension and
    // the name together.
    a.client.sendExtensionMessage("Other", "dontDropMe", nlohmann::json::object());
    EXPECT_EQ(a.nextReply("dontDropMe")->object["error"], "Unknown extension.");
}

// Many members send at once, through several network threads: every member gets the others'
// commands in one order, the room's, and each sender's in the order it sent them.
namespace {
class CmdRelayOrderTest : public ServerFixture {};
}  // namespace

TEST_F(CmdRelayOrderTest, EveryMemberGetsTheRoomsCommandsInOneOrder) {
    constexpr int kMembers = 6, kEach = 40;
    std::vector<std::unique_ptr<TestClient>> members;
    for (int i = 0; i < kMembers; ++i) {
        members.push_back(std::make_unique<TestClient>());
        ASSERT_FALSE(members.back()->guest(port).empty());
    }
    const int room = members[0]->createGame("Order", 8, 0);
    ASSERT_GT(room, 0);
    for (int i = 1; i < kMembers; ++i) ASSERT_TRUE(members[i]->join(room));
    for (auto& m : members) m->drain();
    // Round by round, each member's next command: the server sees them from every side at once.
    for (int k = 0; k < kEach; ++k)
        for (int i = 0; i < kMembers; ++i)
            members[i]->sendCmd("#E", "cT=uA|s=" + std::to_string(i) + "|k=" + std::to_string(k));
    std::vector<std::vector<std::string>> got(kMembers);
    for (int i = 0; i < kMembers; ++i) {
        // Each member waits for the commands of the five others, 5 times 40, or 200. Its own are
        // not among them.
        while (got[i].size() < static_cast<std::size_t>((kMembers - 1) * kEach)) {
            auto e = members[i]->nextCmd("cT=uA|s=");
            ASSERT_TRUE(e) << "member " << i << " got " << got[i].size();
            got[i].push_back(e->strings.at(0));
        }
    }
    // The prefix "cT=uA|s=" is eight characters long, and stoi stops at the next bar:
    // "cT=uA|s=3|k=7" gives 3.
    const auto senderOf = [](const std::string& text) { return std::stoi(text.substr(8)); };
    for (int i = 0; i < kMembers; ++i) {
        // Holds the round expected next from each sender. A lost, repeated or swapped command
        // makes the text differ from the one built here.
        std::vector<int> next(kMembers, 0);
        for (const auto& text : got[i]) {
            const int s = senderOf(text);
            EXPECT_NE(s, i) << "a command came back to its sender";
            EXPECT_EQ(text, "cT=uA|s=" + std::to_string(s) + "|k=" + std::to_string(next[s]++)) << "at member " << i;
        }
    }
    // Any two members saw the commands of the others in the same order.
    for (int a = 0; a < kMembers; ++a)
        for (int b = a + 1; b < kMembers; ++b) {
            // Neither member gets its own commands back, so the two full lists can never be equal.
            // Without the commands of both, 4 times 40 remain, and these must match one for one.
            const auto common = [&](const std::vector<std::string>& all) {
                std::vector<std::string> kept;
                for (const auto& text : all)
                    if (senderOf(text) != a && senderOf(text) != b) kept.push_back(text);
                return kept;
            };
            EXPECT_EQ(common(got[a]), common(got[b])) << "members " << a << " and " << b;
        }
}

// A relay the network thread has read already still meets every check of the zone, in the
// zone's words, whoever sends it and wherever it stands.
namespace {
class CmdRelayRoadTest : public ServerFixture {};
}  // namespace

TEST_F(CmdRelayRoadTest, ARelayFromOutsideAGameRoomIsRefusedAsTheZoneRefusesIt) {
    Raw stranger(port);
    stranger.cmd("#E", "cT=uA|a=1");
    // Without a login the refusal is an object reply, while the cases below get theirs as a
    // command error.
    const auto notLoggedIn = stranger.reply("cmd");
    ASSERT_TRUE(notLoggedIn);
    EXPECT_EQ((*notLoggedIn)["data"]["error"], "You are not logged in.");

    struct Case {
        const char* where;
        const char* room;  // joined by name first, or nothing
        const char* error;
    };
    const Case cases[] = {
        {"in no room", nullptr, "You are not in a room."},
        {"in a gateway room", "Access", "Commands cannot be sent from this room."},
        {"in the chat lobby", "Main Lobby", "Game commands can only be sent in a game room."},
    };
    // Every case opens a new connection, so no room is carried over from the case before.
    for (const auto& c : cases) {
        Raw sender(port);
        sender.guest();
        if (c.room) {
            sender.socket.send({{"t", "joinRoom"}, {"room", c.room}, {"password", ""}, {"spectator", false}});
            ASSERT_TRUE(sender.type("joinOk")) << c.where;
        }
        sender.cmd("#E", "cT=uA|a=1");
        EXPECT_EQ(sender.cmdError(), c.error) << c.where;
    }
}

TEST_F(CmdRelayRoadTest, AConnectionLoggedOutAndInAgainRelaysAsItsNewUser) {
    Raw host(port), other(port);
    host.guest();
    other.guest();
    const int first = host.createGame("Again");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(other.join(first));
    host.socket.send({{"t", "logout"}});
    // The command is sent only after the logout is confirmed, with the other member still in the
    // game to show that nothing gets through.
    ASSERT_TRUE(host.type("logout"));
    host.cmd("#E", "cT=uA|a=1");
    const auto refused = host.reply("cmd");
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["data"]["error"], "You are not logged in.");
    EXPECT_FALSE(other.cmdTextBeforePing("cT=uA"));

    // The same connection logs in again and hosts a new game, so a relay still tied to the earlier
    // login or room would miss the other member.
    host.guest();
    const int second = host.createGame("Again 2");
    ASSERT_GT(second, 0);
    ASSERT_TRUE(other.join(second));
    host.forget();
    host.cmd("#E", "cT=uA|a=2");
    EXPECT_EQ(other.cmdText("cT=uA"), "cT=uA|a=2");
    EXPECT_FALSE(host.cmdTextBeforePing("cT=uA"));
}

// Members come and go between relays: a relay reaches exactly those in the room at the time.
TEST_F(CmdRelayRoadTest, MembersWhoLeaveAndJoinGetExactlyTheRelaysOfTheirStay) {
    std::vector<std::unique_ptr<Raw>> all;
    for (int i = 0; i < 5; ++i) {
        all.push_back(std::make_unique<Raw>(port));
        all.back()->guest();
    }
    Raw& host = *all[0];
    const int room = host.createGame("Comings");
    ASSERT_GT(room, 0);
    // Mirrors who should be in the room. Index 0 is the host, who stays throughout.
    std::vector<bool> inRoom = {true, false, false, false, false};
    const auto join = [&](int i) {
        // A failed assertion returns from the lambda only, before the member is marked as present.
        ASSERT_TRUE(all[i]->join(room)) << i;
        inRoom[i] = true;
    };
    const auto leave = [&](int i) {
        all[i]->socket.send({{"t", "leaveRoom"}, {"roomId", room}});
        all[i]->forget();
        inRoom[i] = false;
    };
    // Each step changes who is there, then every member present relays once.
    const std::vector<std::function<void()>> steps = {
        [&] { join(1), join(2), join(3); },
        [&] { leave(1); },
        [&] { join(4); },
        [&] { leave(3), join(1); },
        [&] { leave(2), leave(4), join(3); },
    };
    // Those present after each step are 0 1 2 3, then 0 2 3, then 0 2 3 4, then 0 1 2 4, and at
    // last 0 1 3.
    for (std::size_t step = 0; step < steps.size(); ++step) {
        steps[step]();
        for (auto& c : all) c->forget();
        for (int s = 0; s < 5; ++s) {
            if (!inRoom[s]) continue;
            // Step and sender are part of the text, so a late relay from an earlier round cannot
            // pass for this one.
            const std::string text = "cT=uA|step=" + std::to_string(step) + "|from=" + std::to_string(s);
            all[s]->cmd("#E", text);
            for (int r = 0; r < 5; ++r) {
                if (r == s) continue;
                if (inRoom[r])
                    EXPECT_EQ(all[r]->cmdText("cT=uA|step="), text) << "member " << r << " at step " << step;
                else
                    EXPECT_FALSE(all[r]->cmdTextBeforePing("cT=uA|step=")) << "member " << r << " at step " << step;
            }
            // Asked last, once the others have been checked. The ping puts an end to the wait for
            // something that should not come.
            EXPECT_FALSE(all[s]->cmdTextBeforePing("cT=uA|step=")) << "back to its sender at step " << step;
        }
    }
}

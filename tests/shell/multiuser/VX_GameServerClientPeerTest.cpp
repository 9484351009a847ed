// The game-server client against a scripted peer: the timing of the keep-alive, the
// host list, the shapes of what it sends, and server messages no real server sends.
#include "MultiuserTestKit.hpp"

#include "platform/core/Trace.hpp"

using namespace mutest;

namespace {

std::string xtObject(const Json& data) {
    return Json{{"t", "xt"}, {"form", "object"}, {"data", data}}.dump();
}

// Answers a guest login, the room list and joins like a small server.
std::vector<std::string> loginScript(const Json& m) {
    const std::string t = m.value("t", "");
    if (t == "login")
        return {
            xtObject({{"cmd", "Login"}, {"error", ""}, {"name", "Guest1"}, {"myUserId", 5}, {"vxId", 0}})};
    if (t == "getRoomList")
        return {Json{
            {"t", "roomList"},
            {"rooms", Json::array({{{"id", 1}, {"name", "Access"}}, {{"id", 2}, {"name", "Main Lobby"}}})}}
                    .dump()};
    if (t == "joinRoom" && m["room"] == "Access")
        return {
            Json{{"t", "joinOk"},
                 {"room",
                  {{"id", 1}, {"name", "Access"}, {"users", Json::array({{{"id", 5}, {"name", "Guest1"}}})}}}}
                .dump()};
    if (t == "xt" && m.value("cmd", "") == "Game List")
        return {xtObject({{"cmd", "Game List"}, {"error", ""}, {"games", Json::array()}})};
    if (t == "xt" && m.value("cmd", "") == "Load Game")
        return {xtObject({{"cmd", "Load Game"}, {"error", ""}, {"rId", 7}})};
    if (t == "marker") return {Json{{"t", "adminMsg"}, {"text", "marker " + m.value("n", std::string())}}.dump()};
    return {};
}

bool isKeepAlive(const Json& m) {
    return m.value("t", "") == "xt" && m.value("cmd", "") == "dontDropMe";
}

class PeerTest : public ClientTest {
protected:
    // Connect and log in as the guest; stops at the room list's join of "Access".
    void logIn(Instance& i) {
        i.client.portNumber = peer.port;
        i.client.openConnection();
        ASSERT_TRUE(i.until([&] { return i.onScreen("multiplayerAccessScreen"); }));
        i.client.logUserIn("guest");
        ASSERT_TRUE(
            i.until([&] { return i.client.getActiveRoom() && i.client.getActiveRoom()->name == "Access"; }));
    }
    // A marker frame to the peer and the peer's answer back: whatever the client wrote before
    // has reached the peer, and whatever the peer sent before has been handled, once it is in.
    void roundTrip(Instance& i) {
        static int count = 0;
        const std::string text = "marker " + std::to_string(++count);
        i.client.sendRawBytesForTests(platform::encodeFrame(Json{{"t", "marker"}, {"n", std::to_string(count)}}.dump()));
        ASSERT_TRUE(i.until([&] {
            return std::any_of(i.host.messages.begin(), i.host.messages.end(),
                               [&](const RecordingHost::Message& m) { return m.html == text; });
        })) << "no answer to " << text;
    }
    ScriptedPeer peer{loginScript};
};

}  // namespace

TEST_F(PeerTest, LoginNameCarriesVersionAndPortalAndTheGuestSendsNoPassword) {
    Instance i;
    logIn(i);
    const auto sent = peer.received();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0],
              (Json{{"t", "login"}, {"zone", "Vexmoor"}, {"name", "guest:1.8.7,#3"}, {"password", ""}}));
    EXPECT_EQ(i.client.myName(), "Guest1");
    EXPECT_EQ(i.client.myUserId(), 5);
}

TEST_F(PeerTest, KeepAliveEveryThirtySecondsOnlyWithARoomList) {
    platform::Clock::useManualTime(0);
    Instance i;
    auto tickAfter = [](std::int64_t ms) {
        platform::Clock::advanceMs(ms);
        platform::FrameClock::instance().tick();
    };
    tickAfter(30'000);  // not connected
    i.client.portNumber = peer.port;
    i.client.openConnection();
    ASSERT_TRUE(i.until([&] { return i.onScreen("multiplayerAccessScreen"); }));
    tickAfter(30'000);  // connected, no room list
    roundTrip(i);
    EXPECT_EQ(peer.count(isKeepAlive), 0);

    i.client.logUserIn("guest");
    ASSERT_TRUE(i.until([&] { return i.client.hasRoomList; }));
    tickAfter(29'999);
    roundTrip(i);
    EXPECT_EQ(peer.count(isKeepAlive), 0);
    tickAfter(1);
    ASSERT_TRUE(i.until([&] { return peer.count(isKeepAlive) == 1; }));
    tickAfter(30'000);
    ASSERT_TRUE(i.until([&] { return peer.count(isKeepAlive) == 2; }));
    const auto sent = peer.received();
    const auto it = std::find_if(sent.begin(), sent.end(), isKeepAlive);
    EXPECT_EQ(*it, (Json{{"t", "xt"},
                         {"ext", "DEDedodi"},
                         {"cmd", "dontDropMe"},
                         {"form", "object"},
                         {"params", Json::object()}}));

    // The logout clears the room list: no keep-alive until the next one.
    i.client.logout();
    peer.send(platform::encodeFrame(R"({"t":"logout"})"));
    ASSERT_TRUE(i.until([&] { return !i.client.hasRoomList; }));
    tickAfter(60'000);
    roundTrip(i);
    EXPECT_EQ(peer.count(isKeepAlive), 2);
}

TEST_F(PeerTest, HostsAreTriedInTurn) {
    // A second peer on another loopback address and the same port.
    ScriptedPeer second(loginScript, "127.0.0.2", peer.port);
    Instance i;
    i.client.ips = {"127.0.0.1", "127.0.0.2"};
    i.client.portNumber = peer.port;
    // The connections each peer has taken after each attempt. The client is connected as
    // soon as the handshake is done, which can be before the peer's thread takes the
    // connection, so the counts are waited for.
    const int firstTook[] = {1, 1, 2}, secondTook[] = {0, 1, 1};
    for (int attempt = 0; attempt < 3; ++attempt) {
        i.client.openConnection();
        i.client.openConnection();  // while connecting: the same attempt
        ASSERT_TRUE(i.until([&] { return i.client.isConnected(); }));
        ASSERT_TRUE(i.until([&] {
            return peer.accepted() == firstTook[attempt] && second.accepted() == secondTook[attempt];
        })) << "attempt " << attempt << ": " << peer.accepted() << " and " << second.accepted();
        i.client.disconnect();
        ASSERT_TRUE(i.until([&] { return !i.client.isConnected(); }));
    }
    EXPECT_EQ(i.client.ipIndex, 1);
    // No stray connection came after: one more attempt takes one more connection, no other.
    i.client.openConnection();
    ASSERT_TRUE(i.until([&] { return i.client.isConnected(); }));
    ASSERT_TRUE(i.until([&] { return peer.accepted() + second.accepted() >= 4; }));
    roundTrip(i);
    EXPECT_EQ(peer.accepted() + second.accepted(), 4) << peer.accepted() << " and " << second.accepted();
    EXPECT_FALSE(i.host.hasPrompt("Connection Lost"));
}

TEST_F(PeerTest, FailedConnectionShowsTheRetryAndALateResultAfterBackChangesNothing) {
    Instance i;
    {
        ScriptedPeer closed;
        i.client.portNumber = closed.port;
    }  // nothing listens there now
    i.client.openConnection();
    ASSERT_TRUE(i.until([&] { return i.host.connectionFailures == 1; }));
    EXPECT_EQ(i.host.activeScreenName(), "connectScreen");

    i.client.portNumber = peer.port;
    // The result of every attempt is counted as the client takes it.
    int results = 0;
    i.client.on(platform::ServerEventType::Connection, [&](const platform::ServerEvent& e) {
        ++results;
        i.client.onConnection(e);
    });
    i.client.openConnection();
    i.client.disconnect();  // the connect screen's back button, before the result
    ASSERT_TRUE(i.until([&] { return results == 1; }));
    EXPECT_TRUE(i.host.screens.size() == 1u);
    EXPECT_FALSE(i.client.isConnected());
    // And the next attempt goes through.
    i.client.openConnection();
    ASSERT_TRUE(i.until([&] { return i.client.isConnected(); }));
    EXPECT_EQ(i.host.screens.back(), "multiplayerAccessScreen");
}

TEST_F(PeerTest, CommandChannelShapes) {
    Instance i;
    logIn(i);
    i.client.sendCmd("cT=eT|id=0");
    i.client.sendCmd("cT=eT|id=1", 57);
    i.client.sendCmdToGroup("cT=cS", {12});
    i.client.sendCmdToGroup("cT=cS", {12, 15});
    i.client.sendRoomVars(VX_GameServerClient::roomSummaryRequest({3, 8, 9}), {"41"});
    auto isCmd = [](const Json& m) { return m.value("cmd", "") == "cmd"; };
    ASSERT_TRUE(i.until([&] { return peer.count(isCmd) == 5; }));
    std::vector<Json> params;
    for (const auto& m : peer.received())
        if (isCmd(m)) {
            EXPECT_EQ(m["form"], "string");
            EXPECT_EQ(m["ext"], "DEDedodi");
            params.push_back(m["params"]);
        }
    EXPECT_EQ(params[0], Json::array({"#E", "cT=eT|id=0"}));
    EXPECT_EQ(params[1], Json::array({"#E", "cT=eT|id=1", "57"}));
    EXPECT_EQ(params[2], Json::array({"12", "cT=cS"}));
    EXPECT_EQ(params[3], Json::array({"12,15", "cT=cS"}));
    EXPECT_EQ(params[4], Json::array({"#R41", "cT=rV~rIds=3,8,9"}));
}

TEST_F(PeerTest, HostileServerMessagesAreTracedAndIgnored) {
    platform::TraceCapture traces;
    Instance i;
    logIn(i);
    const std::string name = i.client.myName();
    peer.send(platform::encodeFrame(R"({"t":"roomList","rooms":"many"})"));
    peer.send(platform::encodeFrame(R"({"t":"joinOk","room":{"id":"seven","name":"X"}})"));
    peer.send(platform::encodeFrame(R"({"t":"pubMsg","text":5,"sender":{"id":1,"name":"A"}})"));
    peer.send(platform::encodeFrame(xtObject({{"cmd", 42}, {"error", ""}})));
    peer.send(platform::encodeFrame(
        xtObject({{"cmd", "Login"}, {"error", ""}, {"name", "Impostor"}, {"myUserId", 9}})));
    peer.send(platform::encodeFrame(xtObject({{"cmd", "Load Game"}, {"error", ""}, {"rId", 99}})));
    peer.send(platform::encodeFrame(xtObject({{"cmd", "Game List"}, {"error", "x"}})));
    peer.send(platform::encodeFrame(Json{{"t", "xt"}, {"form", "string"}, {"data", Json::array()}}.dump()));
    // An oversized frame (above the client's 16 MiB limit), announced and then sent.
    const std::uint32_t huge = 17u << 20;
    std::string header{char(huge >> 24), char(huge >> 16), char(huge >> 8), char(huge)};
    peer.send(header + std::string(huge, ' '));
    // Then a good message, which still arrives.
    peer.send(platform::encodeFrame(R"({"t":"adminMsg","text":"still here"})"));
    ASSERT_TRUE(i.until([&] { return !i.host.messages.empty(); }, 15000));
    EXPECT_EQ(i.host.messages.back().html, "still here");
    EXPECT_TRUE(i.client.isConnected());
    EXPECT_EQ(i.client.myName(), name);
    EXPECT_EQ(i.client.myUserId(), 5);
    ASSERT_NE(i.client.getActiveRoom(), nullptr);
    EXPECT_EQ(i.client.getActiveRoom()->name, "Access");
    EXPECT_EQ(peer.count([](const Json& m) { return m.value("t", "") == "joinRoom" && m["room"] == 99; }), 0);
    EXPECT_FALSE(i.host.hasPrompt("Game List Error"));
    EXPECT_TRUE(traces.contains("oversized frame"));
    EXPECT_TRUE(traces.contains("reply \"Login\" to no request"));
    EXPECT_TRUE(traces.contains("reply \"Load Game\" to no request"));
    EXPECT_TRUE(traces.contains("malformed"));
}

TEST_F(PeerTest, OnlyTheLastOfTwoRequestsIsAnsweredAndAGivenUpWaitDropsItsReply) {
    Instance i;
    logIn(i);
    i.host.screenReplies.clear();
    i.client.sendExtensionMessage(VX_GameServerClient::EXTENSION, "Game List", Json{{"vxId", 0}});
    i.client.sendExtensionMessage(VX_GameServerClient::EXTENSION, "Game List", Json{{"vxId", 0}});
    ASSERT_TRUE(i.until([&] { return i.client.pendingRequests("Game List") == 0; }));
    roundTrip(i);
    ASSERT_EQ(i.host.screenReplies.size(), 1u);
    EXPECT_EQ(i.host.screenReplies[0].screen, "gameListScreen");
    EXPECT_EQ(i.host.screenReplies[0].handler, "receiveGameList");

    // "Load Game" under its waiting prompt; the player closes the prompt before the reply.
    i.client.sendExtensionMessage(VX_GameServerClient::EXTENSION, "Load Game", Json{{"gId", 12}});
    i.client.abandonPendingRequests();
    ASSERT_TRUE(i.until([&] { return i.client.pendingRequests("Load Game") == 0; }));
    roundTrip(i);  // the late reply is in
    roundTrip(i);  // and what the client sent on it has reached the peer
    EXPECT_EQ(peer.count([](const Json& m) { return m.value("t", "") == "joinRoom" && m["room"] == 7; }), 0);

    // Asked again and waited for, it switches rooms.
    i.client.sendExtensionMessage(VX_GameServerClient::EXTENSION, "Load Game", Json{{"gId", 12}});
    ASSERT_TRUE(i.until([&] {
        return peer.count([](const Json& m) { return m.value("t", "") == "joinRoom" && m["room"] == 7; }) ==
               1;
    }));
}

TEST_F(PeerTest, StringRepliesRunAsCommandsOrOfferTheWayOut) {
    Instance i;
    logIn(i);
    peer.send(platform::encodeFrame(
        Json{{"t", "xt"}, {"form", "string"}, {"data", {"<c>cT=a</c><c>cT=b</c>"}}}.dump()));
    peer.send(platform::encodeFrame(
        Json{{"t", "xt"}, {"form", "string"}, {"data", {"Error", "cmd", "Only the <i>host</i> may do that."}}}
            .dump()));
    ASSERT_TRUE(i.until([&] { return i.host.hasPrompt("Communication Error"); }));
    ASSERT_EQ(i.host.commands, std::vector<std::string>{"<c>cT=a</c><c>cT=b</c>"});
    const auto& p = i.host.prompts.back();
    EXPECT_EQ(p.text, "Only the &lt;i&gt;host&lt;/i&gt; may do that.");
    ASSERT_EQ(p.choices.size(), 1u);
    EXPECT_EQ(p.choices[0].first, "Leave Game");
}

TEST(GameServerClient, TlsForEveryHostButALoopbackAddress) {
    struct Case {
        const char* host;
        bool tls;
    };
    for (const auto& c : {Case{"127.0.0.1", false}, Case{"127.4.5.6", false}, Case{"::1", false},
                          Case{"localhost", true}, Case{"play.vexmoor.net", true}, Case{"10.0.0.7", true},
                          Case{"192.168.1.2", true}, Case{"::ffff:8.8.8.8", true}, Case{"", true}})
        EXPECT_EQ(VX_GameServerClient::needsTls(c.host), c.tls) << c.host;
}

TEST(GameServerClient, LeavingAGameWithoutConnectionReturnsToTheScreenItStartedFrom) {
    RecordingHost host;
    VX_GameServerClient client(host);
    client.leaveGameRoom();
    EXPECT_EQ(host.gamesEnded, 1);
    EXPECT_EQ(host.screens, std::vector<std::string>{"previousScreen"});
}

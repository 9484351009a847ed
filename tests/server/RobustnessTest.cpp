/*
 * Sends the server broken, oversized, random and excessive input and checks that it answers or
 * closes as it should and goes on serving others. Most tests write bytes through a RawSocket,
 * since the normal client builds proper messages, and use a fresh guest login as proof of life.
 * Two further fixtures change the limits: one makes them small enough to reach, the other lifts
 * them so that fuzzed requests get through. Counts inside the zone are read on the zone's own
 * thread.
 */
#include "ServerTestKit.hpp"

#include <random>

using namespace vxtest;

namespace {

// A full guest login is the probe: it needs the listener, the frame reader and the zone to work.
// No answer leaves "?" and counts as failure.
bool serverStillServes(std::uint16_t port) {
    TestClient probe;
    return probe.guest(port).value("error", "?") == "";
}

}  // namespace

using RobustnessTest = ServerFixture;

TEST_F(RobustnessTest, MalformedMessagesGetAnErrorAndTheConnectionLives) {
    RawSocket s(port);
    // The first four fail before a request type is known; then come an unknown type, two fields of
    // the wrong type and a string that is not UTF-8. Eight bad frames stay below the ten
    // unreadable ones that close a connection.
    const std::vector<std::string> bad = {
        platform::encodeFrame("not json at all"),
        platform::encodeFrame("[1,2,3]"),
        platform::encodeFrame("{\"no\":\"type\"}"),
        platform::encodeFrame("{\"t\":42}"),
        frame({{"t", "noSuchRequest"}}),
        frame({{"t", "login"}, {"zone", 5}}),
        frame({{"t", "pubMsg"}, {"text", nlohmann::json::array()}}),
        platform::encodeFrame("{\"t\":\"login\",\"name\":\"\xff\xfe\"}"),
    };
    for (const auto& b : bad) s.write(b);
    s.write(frame({{"t", "login"}, {"zone", "Vexmoor"}, {"name", "guest:1.8.7,#3"}, {"password", ""}}));
    // Then a room-list request: its answer comes after everything else the server had to say.
    s.send({{"t", "getRoomList"}});
    bool closed = false;
    // Ten answers are expected, eight errors, the login and the room list, in the order of the
    // requests. That order lets each error be matched to its frame by index.
    auto frames = s.readFrames(bad.size() + 2, kWaitMs, &closed);
    EXPECT_FALSE(closed);
    ASSERT_EQ(frames.size(), bad.size() + 2);
    EXPECT_EQ(nlohmann::json::parse(frames.back())["t"], "roomList");
    // With the room list taken off, the last frame is the login answer, which the final check
    // looks at.
    frames.pop_back();
    for (std::size_t i = 0; i < bad.size(); ++i) {
        auto j = nlohmann::json::parse(frames[i]);
        EXPECT_EQ(j["t"], "xt");
        EXPECT_FALSE(j["data"]["error"].get<std::string>().empty()) << frames[i];
    }
    EXPECT_EQ(nlohmann::json::parse(frames.back())["data"]["cmd"], "Login");
}

// Frames that cannot be read are answered and counted where they are read: the zone never hears
// of a connection that sends nothing else, and the tenth such frame closes it.
TEST_F(RobustnessTest, UnreadableFramesAreRefusedWithoutTheZone) {
    auto zoneConnections = [&] {
        std::size_t n = 0;
        // The result is written through a reference and read right after the call, which works
        // because the call returns only once the function has run on the zone's thread.
        server->runOnZoneThread([&](vxserver::Zone& zone) { n = zone.connectionCount(); });
        return n;
    };
    const std::string junk = platform::encodeFrame("{\"t\":[not json");
    RawSocket flood(port);
    flood.write(junk);
    bool closed = false;
    auto frames = flood.readFrames(1, kWaitMs, &closed);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(frames[0]),
              (nlohmann::json{{"t", "xt"}, {"form", "object"}, {"data", {{"cmd", "frame"}, {"error", "Malformed message."}}}}));
    // The socket is still open and has been answered, yet the zone counts no connection.
    EXPECT_EQ(zoneConnections(), 0u);
    std::string more;
    // Even turns send an object without a type, odd turns the junk, so the first answer of this
    // batch is "Message without a type."
    for (int i = 0; i < 12; ++i) more += i % 2 ? junk : platform::encodeFrame("{\"no\":\"type\"}");
    flood.write(more);
    // Twenty frames are asked for, more than can come, so reading goes on until the server closes.
    // One answer earlier and nine now make ten; the last three frames of the batch go unanswered.
    frames = flood.readFrames(20, kWaitMs, &closed);
    EXPECT_TRUE(closed);
    ASSERT_EQ(frames.size(), 9u);  // ten in all, then nothing more is read
    EXPECT_EQ(nlohmann::json::parse(frames[0])["data"]["error"], "Message without a type.");
    EXPECT_EQ(zoneConnections(), 0u);
    // A client that speaks the protocol reaches the zone as before.
    RawSocket client(port);
    client.loginGuest();
    frames = client.readFrames(1, kWaitMs);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(frames[0])["data"]["cmd"], "Login");
    EXPECT_EQ(zoneConnections(), 1u);
}

TEST_F(RobustnessTest, OversizedOrEmptyFramesCloseTheConnectionWithAReason) {
    // The four bytes are the length of the frame, highest byte first: 2,147,483,647 in one case
    // and 0 in the other. The explicit 4 is needed because a string made from "\0..." alone would
    // end at the first zero byte.
    for (const std::string& header : {std::string("\x7f\xff\xff\xff", 4), std::string("\0\0\0\0", 4)}) {
        RawSocket s(port);
        s.write(header + "xxxx");
        bool closed = false;
        auto frames = s.readFor(1000, &closed);
        EXPECT_TRUE(closed);
        ASSERT_EQ(frames.size(), 1u);
        const std::string error = nlohmann::json::parse(frames[0])["data"]["error"];
        EXPECT_TRUE(error == "Message too large." || error == "Empty message.") << error;
    }
    EXPECT_TRUE(serverStillServes(port));
}

TEST_F(RobustnessTest, RandomBytesNeverHurtTheServer) {
    // The fixed seed gives the same junk on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> byte(0, 255), len(1, 600);
    for (int round = 0; round < 40; ++round) {
        RawSocket s(port);
        std::string junk;
        const int n = len(rng);
        for (int i = 0; i < n; ++i) junk.push_back(static_cast<char>(byte(rng)));
        // Half the rounds wrap the junk in a valid frame so it reaches the JSON parser.
        s.write(round % 2 ? platform::encodeFrame(junk) : junk);
    }
    // Truncated frames: a header promising more than ever comes.
    RawSocket hanging(port);
    // The header announces 64 bytes and only 5 follow. The socket stays open during the probe, so
    // a reader waiting for the other 59 must not hold up anyone else.
    hanging.write(std::string("\0\0\0\x40{\"t\":", 9));
    EXPECT_TRUE(serverStillServes(port));
}

TEST_F(RobustnessTest, SplitFramesAreReassembled) {
    RawSocket s(port);
    const auto bytes = frame({{"t", "login"}, {"zone", "Vexmoor"}, {"name", "guest"}, {"password", ""}});
    // Each byte is written by itself, so even the four bytes of the length can arrive in separate
    // reads and have to be collected.
    for (char c : bytes) s.write(std::string(1, c));
    s.send({{"t", "getRoomList"}});  // answered after the login, and after anything else
    auto frames = s.readFrames(2, kWaitMs);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(frames[0])["data"]["error"], "");
    EXPECT_EQ(nlohmann::json::parse(frames[1])["t"], "roomList");
}

class ShortLimitsTest : public ServerFixture {
protected:
    // Small limits that a test can reach quickly: 500 ms idle, 3 connections per address, 5
    // messages a second after a burst of 10. The error limit is set high so that it does not close
    // a connection before the limit under test does.
    void SetUp() override {
        auto c = testConfig();
        c.idleTimeoutMs = 500;
        c.maxConnectionsPerAddress = 3;
        c.messagesPerSecond = 5;
        c.messageBurst = 10;
        c.protocolErrorsBeforeClose = 1000;
        startServer(c);
    }
};

TEST_F(ShortLimitsTest, SilentConnectionsAreClosedAndKeepAliveKeepsThemOpen) {
    TestClient silent, alive;
    alive.guest(port);
    ASSERT_TRUE(silent.connect(port));
    // The server's clock moves half the idle limit at a time (slower than the message rate
    // refills), with a keep-alive read at each step, until the silent connection's idle check (a timer of the machine's
    // clock) has closed it; however late that check comes, the live one never idles.
    HeldServerClock clock;
    // The deadline runs on the machine's clock, because the server's clock moves only when the
    // test moves it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() < deadline) {
        // A step of 250 ms refills 1.25 messages at 5 a second, more than the one keep-alive sent
        // in it, so the rate limit is never what ends the live connection.
        clock.advance(std::chrono::milliseconds(250));
        // The count is taken before sending, so that waiting for read + 1 proves the keep-alive
        // was read. Moving the clock again sooner could add up to 500 ms without a message.
        const auto read = server->framesRead();
        alive.client.sendExtensionMessage("DEDedodi", "dontDropMe", nlohmann::json::object());
        ASSERT_TRUE(serverReadFrames(*server, read + 1));
        closed = silent.next(ServerEventType::ConnectionLost, 50).has_value();
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(alive.quietFor([](const ServerEvent& e) { return e.type == ServerEventType::ConnectionLost; }));
    EXPECT_TRUE(alive.client.isConnected());
}

TEST_F(ShortLimitsTest, ConnectionsPerAddressAreLimited) {
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<TestClient>());
        ASSERT_TRUE(clients.back()->guest(port).value("error", "?") == "");
    }
    TestClient extra;
    // The refusal shows only as a loss after a successful connect, because the limit is applied to
    // a connection already accepted.
    ASSERT_TRUE(extra.connect(port));  // the socket opens, then the server closes it
    EXPECT_TRUE(extra.next(ServerEventType::ConnectionLost));
}

TEST_F(ShortLimitsTest, ConnectionsClosedBeforeTheZoneGiveTheirPlaceBack) {
    // Two rounds of three use the address's three places twice. A refused socket would be closed
    // as well and look the same here, so the three logins after the rounds are what shows that the
    // places came back.
    for (int round = 0; round < 2; ++round) {
        std::vector<std::unique_ptr<RawSocket>> flood;
        for (int i = 0; i < 3; ++i) {
            flood.push_back(std::make_unique<RawSocket>(port));
            flood.back()->write(std::string("\x7f\xff\xff\xff", 4));
        }
        for (auto& s : flood) {
            bool closed = false;
            // One error frame is what an oversized length brings; asking for two makes the read
            // last until the close.
            s->readFrames(2, kWaitMs, &closed);
            ASSERT_TRUE(closed) << round;
        }
    }
    // The address holds no place any more: three clients log in.
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<TestClient>());
        EXPECT_EQ(clients.back()->guest(port).value("error", "?"), "") << i;
    }
}

TEST_F(ShortLimitsTest, TooManyMessagesAreDroppedWithAnError) {
    TestClient a;
    a.guest(port);
    // Thirty go out without waiting. A burst of 10 leaves 20, which would need 4 seconds at 5 a
    // second, so some are sure to be dropped. The error comes under "rate", not under the command
    // that was sent.
    for (int i = 0; i < 30; ++i) a.client.sendExtensionMessage("DEDedodi", "dontDropMe", nlohmann::json::object());
    auto e = a.nextReply("rate");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->object["error"], "You are sending too many messages.");
}

TEST_F(RobustnessTest, StopClosesEveryConnection) {
    TestClient a, b;
    a.guest(port);
    b.guest(port);
    // One client sits in a game and the other in none, so the stop has to reach both kinds.
    b.createGame("Open");
    server->stop();
    EXPECT_TRUE(a.next(ServerEventType::ConnectionLost));
    EXPECT_TRUE(b.next(ServerEventType::ConnectionLost));
    server->stop();  // twice is harmless
}

TEST_F(RobustnessTest, DroppedConnectionsLeaveNoUsersOrRoomsBehind) {
    std::size_t fixedRooms = 0;
    // The zone has rooms of its own from the start, so the checks compare with this number instead
    // of 0.
    server->runOnZoneThread([&](vxserver::Zone& zone) { fixedRooms = zone.roomCount(); });
    {
        // The inner block ends the clients' lives: their destructors close the sockets without a
        // logout or a leave, which is the case under test.
        TestClient a, b, c;
        a.guest(port);
        b.guest(port);
        c.guest(port);
        const int room = a.createGame("Gone Soon");
        b.join(room);
        c.join(room, true);
        server->runOnZoneThread([&](vxserver::Zone& zone) {
            EXPECT_EQ(zone.userCount(), 3u);
            EXPECT_EQ(zone.roomCount(), fixedRooms + 1);
        });
    }
    // The sockets close with the clients; the server notices on its own thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    // The starting value of 1 user cannot pass the final check, so a loop that never ran would
    // fail the test.
    std::size_t users = 1, rooms = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        server->runOnZoneThread([&](vxserver::Zone& zone) {
            users = zone.userCount();
            rooms = zone.roomCount();
        });
        // Users and rooms are read in one go on the zone's thread, so both belong to the same
        // moment. The game room must go as well, not just the people in it.
        if (users == 0 && rooms == fixedRooms) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(users, 0u);
    EXPECT_EQ(rooms, fixedRooms);
}

// Limits out of the way, so every fuzzed request reaches its handler.
class FuzzTest : public ServerFixture {
protected:
    // The error limit matters most here: many of the 300 messages per client are refused, and the
    // connections must still be open at the end.
    void SetUp() override {
        auto c = testConfig();
        c.messagesPerSecond = 1e6;
        c.messageBurst = 1e6;
        c.protocolErrorsBeforeClose = 1'000'000;
        startServer(c);
    }
};

TEST_F(FuzzTest, EveryRequestSurvivesFieldsOfEveryType) {
    using nlohmann::json;
    // Besides each JSON type there are edge values: 2147483648 is one more than a 32-bit int
    // holds, and the large negative number is one above the lowest 64-bit value. The nested array
    // has the shape of a variable entry, so it gets past a first look at the form.
    const std::vector<json> values = {nullptr, true, -1, 0, 2147483648LL, -9223372036854775807LL, 1.5, "", "x",
                                      std::string(300, 'z'), json::array(), json::array({1, "a"}),
                                      json::array({json::array({"gameHost", 1})}), json::object(),
                                      json{{"name", 5}}};
    const std::vector<std::string> types = {"login",   "logout",   "getRoomList", "joinRoom",     "leaveRoom",
                                            "createRoom", "setRoomVars", "setUserVars", "pubMsg",    "privMsg",
                                            "modMsg",  "adminMsg", "xt",          "becomePlayer", "becomeSpectator"};
    const std::vector<std::string> fields = {"zone", "name", "password", "room", "roomId", "spectator", "vars",
                                             "text", "to", "scope", "ext", "cmd", "form", "params"};
    // The seed is fixed and the raw numbers are used with %, so the same messages are made in
    // every run.
    std::mt19937 rng(99);
    TestClient a, b;
    a.guest(port);
    b.guest(port);
    a.createGame("Fuzzed");
    for (auto* c : {&a, &b}) {
        for (int round = 0; round < 300; ++round) {
            json m = {{"t", types[rng() % types.size()]}};
            // Each of the 14 fields is present with a chance of one half, so missing fields are
            // tried along with wrong ones.
            for (const auto& f : fields)
                if (rng() % 2) m[f] = values[rng() % values.size()];
            // None of the random values is an extension's name, so half of the xt messages are
            // given a real one, with a form that fits the command. Their params stay random and
            // reach the code behind the name.
            if (m["t"] == "xt" && rng() % 2) {
                m["ext"] = "DEDedodi";
                m["cmd"] = rng() % 2 ? "cmd" : "Get Friends";
                m["form"] = m["cmd"] == "cmd" ? "string" : "object";
            }
            // The bytes skip the client's own methods, which could not put a wrong type into a
            // field.
            c->client.sendRawBytesForTests(platform::encodeFrame(m.dump()));
        }
    }
    a.drain();
    b.drain();
    // Random logouts may have ended either session, so the fuzzing clients are only checked for
    // being connected, and a new guest shows that the server still takes logins.
    EXPECT_TRUE(serverStillServes(port));
    // The fuzzing connections themselves are still served.
    EXPECT_TRUE(a.client.isConnected());
    EXPECT_TRUE(b.client.isConnected());
}

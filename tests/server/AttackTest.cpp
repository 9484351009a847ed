// A hostile client against the real server: every attack is sent as raw frames, and the test
// holds what the server must refuse or survive.
#include "ServerTestKit.hpp"
#include "storage/StorageFixture.hpp"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <deque>
#include <future>
#include <set>
#include <thread>

using namespace vxtest;
using Json = nlohmann::json;

namespace {

// A raw connection that keeps what it received, for scripted attacks.
class Raw {
public:
    explicit Raw(std::uint16_t port, const char* from = nullptr) : socket(port, from) {}

    // The first frame received (after those taken) that matches, within `ms`.
    std::optional<Json> waitFor(const std::function<bool(const Json&)>& match, int ms = kWaitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            for (auto it = received.begin(); it != received.end(); ++it)
                if (match(*it)) {
                    Json found = *it;
                    received.erase(received.begin(), it + 1);
                    return found;
                }
            if (closed || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            for (const auto& payload : socket.readFor(10, &closed))
                received.push_back(Json::parse(payload, nullptr, false));
        }
    }
    // True when the server closes the connection within `ms`.
    bool closedWithin(int ms) {
        waitFor([](const Json&) { return false; }, ms);
        return closed;
    }
    std::optional<Json> reply(const std::string& cmd, int ms = kWaitMs) {
        return waitFor(
            [&](const Json& j) { return j.value("t", "") == "xt" && j["data"].is_object() && j["data"].value("cmd", "") == cmd; },
            ms);
    }
    static bool isCmdText(const Json& m, const std::string& prefix) {
        return m.value("t", "") == "xt" && m.value("form", "") == "string" && m["data"].is_array() &&
               !m["data"].empty() && m["data"][0].get<std::string>().rfind(prefix, 0) == 0;
    }
    // A relayed command or a command-channel error whose text starts with `prefix`.
    std::optional<std::string> cmdText(const std::string& prefix, int ms = kWaitMs) {
        auto j = waitFor([&](const Json& m) { return isCmdText(m, prefix); }, ms);
        if (!j) return std::nullopt;
        return (*j)["data"].back().get<std::string>();
    }
    // The frames that came before the answer to a room-list request sent now. The server
    // answers a client's requests in order, after what it had for it, so a frame that was
    // coming has come by then: an absence is seen here, not after a wait.
    std::vector<Json> untilPing() {
        socket.send({{"t", "getRoomList"}});
        std::vector<Json> before;
        while (auto m = waitFor([](const Json&) { return true; })) {
            if (m->value("t", "") == "roomList") return before;
            before.push_back(*m);
        }
        ADD_FAILURE() << "no answer to a room-list request";
        return before;
    }
    // True when a command text that starts with `prefix` came before the answer to a ping.
    bool cmdTextBeforePing(const std::string& prefix) {
        for (const auto& m : untilPing())
            if (isCmdText(m, prefix)) return true;
        return false;
    }
    std::string cmdError(int ms = kWaitMs) { return cmdText("Error", ms).value_or("(no error)"); }

    Json guest() {
        socket.loginGuest();
        auto r = reply("Login");
        if (r) {
            userId = (*r)["data"].value("myUserId", -1);
            name = (*r)["data"].value("name", "");
        }
        return r ? (*r)["data"] : Json{};
    }
    Json member(const std::string& user, const std::string& password) {
        socket.send({{"t", "login"}, {"zone", "Vexmoor"}, {"name", user + ":1.8.7,#3"},
                     {"password", platform::SHA1::getHashedPassword(user, password)}});
        auto r = reply("Login");
        if (r && (*r)["data"].value("error", "?").empty()) {
            userId = (*r)["data"].value("myUserId", -1);
            name = (*r)["data"].value("name", "");
        }
        if (!r) {
            // An object, so callers reading "error" fail on this message rather than throw.
            ADD_FAILURE() << "no Login reply for " << user << " within " << kWaitMs << " ms";
            return Json{{"error", "(no Login reply)"}};
        }
        return (*r)["data"];
    }
    int createGame(const std::string& room, Json vars = Json::array()) {
        socket.send({{"t", "createRoom"},
                     {"room", {{"name", room}, {"password", ""}, {"maxUsers", 4}, {"maxSpectators", 2}, {"isGame", true},
                               {"isTemp", true}, {"vars", vars}}}});
        auto j = waitFor([](const Json& m) { return m.value("t", "") == "joinOk" || m.value("t", "") == "createRoomError"; });
        if (!j || (*j)["t"] != "joinOk") {
            lastError = j ? (*j).value("error", "") : "(nothing)";
            return -1;
        }
        return (*j)["room"]["id"];
    }
    bool join(int room, bool spectator = false) {
        socket.send({{"t", "joinRoom"}, {"room", room}, {"password", ""}, {"spectator", spectator}});
        auto j = waitFor([](const Json& m) { return m.value("t", "") == "joinOk" || m.value("t", "") == "joinError"; });
        if (j && (*j)["t"] == "joinError") lastError = (*j)["error"];
        return j && (*j)["t"] == "joinOk";
    }
    void cmd(const std::string& target, const std::string& text, const std::string& recordId = "") {
        Json params = Json::array({target, text});
        if (!recordId.empty()) params.push_back(recordId);
        socket.send({{"t", "xt"}, {"ext", "DEDedodi"}, {"cmd", "cmd"}, {"form", "string"}, {"params", params}});
    }
    Json request(const std::string& cmd, const Json& params) {
        socket.send({{"t", "xt"}, {"ext", "DEDedodi"}, {"cmd", cmd}, {"form", "object"}, {"params", params}});
        auto r = reply(cmd);
        return r ? (*r)["data"] : Json{{"error", "(no reply)"}};
    }
    void setRoomVars(int room, const Json& vars) { socket.send({{"t", "setRoomVars"}, {"roomId", room}, {"vars", vars}}); }
    // Drops what came so far: everything before the answer to a ping.
    void forget() { untilPing(); }

    RawSocket socket;
    std::deque<Json> received;
    bool closed = false;
    int userId = -1;
    std::string name;
    std::string lastError;
};

// Holds the zone's thread from `start` until `release`, as a long piece of the server's own work would.
class ZoneHold {
public:
    void start(vxserver::Server& server) {
        thread_ = std::thread([this, &server] {
            server.runOnZoneThread([this](vxserver::Zone&) {
                held_.set_value();
                released_.get_future().wait();
            });
        });
        held_.get_future().wait();
    }
    void release() {
        released_.set_value();
        thread_.join();
    }
    ~ZoneHold() {
        if (thread_.joinable()) release();
    }

private:
    std::promise<void> held_, released_;
    std::thread thread_;
};

bool serverServes(std::uint16_t port) {
    Raw probe(port);
    return probe.guest().value("error", "?").empty();
}

Json startRecord(const std::vector<std::pair<std::string, int>>& players) {
    std::string list;
    int team = 0;
    for (const auto& [name, vxId] : players) {
        if (!list.empty()) list += ",";
        list += "n:" + name + ";iB:0;sZ:0;t:" + std::to_string(team++) +
                ";c:0;vxCId:1;g1CId:5;g2CId:6;vxHId:0;g1HId:0;g2HId:0;vxId:" + std::to_string(vxId);
    }
    return Json{{"cT", "sG"}, {"v", "1.8.7"}, {"sZ", 0},  {"tT", 0}, {"dE", 1}, {"r", "1"}, {"o", 1},
                {"t", 0},     {"hS", 2},      {"mL", "OO"}, {"mT", 2}, {"mP", 2}, {"mN", "Solace"},
                {"mId", 267}, {"pS", list},   {"rTO", "0,1"}, {"sS", "0,1"}, {"sT", "0"}};
}

Json report(int gameId, int winner, int loser) {
    return Json{{"gId", gameId},
                {"d", 60},
                {"players",
                 {{{"vxId", winner}, {"gR", 1}, {"rU", 16}, {"gTRU", 16}, {"vE", 0}},
                  {{"vxId", loser}, {"gR", 0}, {"rU", -16}, {"gTRU", -16}, {"vE", 0}}}},
                {"heroes", Json::array()}};
}

class AttackTest : public ServerFixture {
protected:
    int losses(int accountId) {
        auto stats = storage->playerStats(accountId);
        return stats ? static_cast<int>(stats->overall.losses) : -1;
    }
};

}  // namespace

// ---- the crash ----

TEST_F(AttackTest, DeeplyNestedFramesAreRefusedAtParseTime) {
    Raw attacker(port);
    ASSERT_EQ(attacker.guest().value("error", "?"), "");
    const int depth = 130'000;
    for (const char* request : {"LoadMap", "RecordGameStats"}) {
        const std::string nested = std::string(depth, '[') + std::string(depth, ']');
        const std::string text = std::string("{\"t\":\"xt\",\"ext\":\"DEDedodi\",\"cmd\":\"") + request +
                                 "\",\"form\":\"object\",\"params\":{\"mapItem\":" + nested + ",\"players\":" + "[]}}";
        attacker.socket.write(platform::encodeFrame(text));
        auto error = attacker.reply("frame");
        ASSERT_TRUE(error) << request;
        EXPECT_EQ((*error)["data"]["error"], "Malformed message.");
    }
    EXPECT_TRUE(serverServes(port));
}

// ---- rights ----

TEST_F(AttackTest, CommandTextsAClientReadsOtherwiseAreRefused) {
    Raw host(port), guest(port);
    host.guest();
    guest.guest();
    const int room = host.createGame("Reading");
    ASSERT_TRUE(guest.join(room));
    host.forget();
    // The server once took the first cT and the rest of a pair; the clients the last cT and up to a second "=".
    for (const std::string text : {"cT=chat|cT=sG|x=1", "cT=sG=x|y=1", "<c>cT=uA</c><c>cT=chat|cT=makeSpectator</c>",
                                   "cT=chat|cT=bootPlayer|userId=1"}) {
        guest.cmd("#E", text);
        EXPECT_EQ(guest.cmdError(), "The command cannot be read: a key twice or a second \"=\" in a pair.") << text;
    }
    EXPECT_FALSE(host.cmdTextBeforePing("cT="));
}

TEST_F(AttackTest, ResultsAreTakenOnlyForGamesThatRanHere) {
    const int annId = addMember("Annwyn", "a");
    const int bobId = addMember("Bodric", "b");
    ASSERT_GT(annId, 0);
    Raw bob(port), guest(port);
    bob.member("Bodric", "b");
    guest.guest();
    // "Bodric vs Annwyn", reported won at once, with Annwyn nowhere near.
    ASSERT_GT(bob.createGame("Ghost Duel"), 0);
    const Json created = bob.request("CreateGameRecord", startRecord({{"Bodric", bobId}, {"Annwyn", annId}}));
    ASSERT_EQ(created.value("error", "?"), "");
    EXPECT_NE(bob.request("RecordGameStats", report(created["id"], bobId, annId)).value("error", ""), "");
    // A guest tries the same.
    ASSERT_GT(guest.createGame("Guest Ghost"), 0);
    const Json byGuest = guest.request("CreateGameRecord", startRecord({{guest.name, 0}, {"Annwyn", annId}}));
    ASSERT_EQ(byGuest.value("error", "?"), "");
    EXPECT_NE(guest.request("RecordGameStats", report(byGuest["id"], 0, annId)).value("error", ""), "");
    EXPECT_EQ(losses(annId), 0);
}

TEST_F(AttackTest, AGuestCannotWriteIntoAnotherGuestsRecord) {
    Raw first(port), second(port);
    first.guest();
    second.guest();
    ASSERT_GT(first.createGame("First"), 0);
    const Json created = first.request("CreateGameRecord", startRecord({{first.name, 0}, {"Guest999", 0}}));
    ASSERT_EQ(created.value("error", "?"), "");
    const std::string id = std::to_string(created["id"].get<int>());
    // Guests share account id 0; the second one, seated in his own room, sends first.
    ASSERT_GT(second.createGame("Second"), 0);
    second.cmd("#E", "cT=uA|x=forged", id);
    EXPECT_EQ(second.cmdError(), "The command was not kept in game #" + id + ".");
    first.cmd("#E", "cT=sT", id);
    EXPECT_FALSE(first.cmdTextBeforePing("Error"));  // the record's own room keeps its commands
}

TEST_F(AttackTest, AMemberCannotBindAnotherGamesNewRecord) {
    const int annId = addMember("Annwyn", "a");
    const int bobId = addMember("Bodric", "b");
    addMember("Mallory", "m");
    Raw ann(port), bob(port), mallory(port);
    ann.member("Annwyn", "a");
    bob.member("Bodric", "b");
    mallory.member("Mallory", "m");
    const int room = ann.createGame("Duel");
    ASSERT_TRUE(bob.join(room));
    const Json created = ann.request("CreateGameRecord", startRecord({{"Annwyn", annId}, {"Bodric", bobId}}));
    const std::string id = std::to_string(created["id"].get<int>());
    // Mallory sends one command with the new id from a room of his own before Annwyn's first.
    ASSERT_GT(mallory.createGame("Mine"), 0);
    mallory.cmd("#E", "cT=sT", id);
    EXPECT_EQ(mallory.cmdError(), "The command was not kept in game #" + id + ".");
    ann.cmd("#E", "cT=sT|mine=1", id);
    EXPECT_FALSE(ann.cmdTextBeforePing("Error"));
    const Json loaded = ann.request("Load Game", {{"gId", created["id"]}, {"gIndex", 0}});
    EXPECT_NE(loaded.value("cL", "").find("mine=1"), std::string::npos);
}

TEST_F(AttackTest, GameRoomNamesAndRecordIdsAreTheServers) {
    const int annId = addMember("Annwyn", "a");
    const int bobId = addMember("Bodric", "b");
    addMember("Mallory", "m");
    Raw ann(port), bob(port), mallory(port);
    ann.member("Annwyn", "a");
    bob.member("Bodric", "b");
    mallory.member("Mallory", "m");
    const int room = ann.createGame("Duel");
    ASSERT_TRUE(bob.join(room));
    const Json created = ann.request("CreateGameRecord", startRecord({{"Annwyn", annId}, {"Bodric", bobId}}));
    const int id = created["id"];
    EXPECT_EQ(mallory.createGame("Game #" + std::to_string(id)), -1);
    EXPECT_EQ(mallory.createGame("game #" + std::to_string(id + 1)), -1);
    const int trap = mallory.createGame("Trap", Json::array({Json::array({"gId", id})}));
    ASSERT_GT(trap, 0);
    // "Load Game" names the room the server bound, never the one that claims the id.
    const Json loaded = bob.request("Load Game", {{"gId", id}, {"gIndex", 0}});
    EXPECT_EQ(loaded.value("rId", -2), room);
    // A player of the game may open its "Game #" room once the old room is gone.
    ann.socket.send({{"t", "leaveRoom"}, {"roomId", room}});
    bob.socket.send({{"t", "leaveRoom"}, {"roomId", room}});
    bob.forget();
    EXPECT_GT(bob.createGame("Game #" + std::to_string(id)), 0) << bob.lastError;
}

TEST_F(AttackTest, ForgedLobbyMessagesAreRefused) {
    Raw lobbyUser(port), forger(port);
    lobbyUser.guest();
    forger.guest();
    lobbyUser.socket.send({{"t", "joinRoom"}, {"room", "Main Lobby"}, {"password", ""}, {"spectator", false}});
    forger.socket.send({{"t", "joinRoom"}, {"room", "Main Lobby"}, {"password", ""}, {"spectator", false}});
    lobbyUser.forget();
    forger.forget();
    forger.cmd("#E", "cT=uR|rId=1|gS=0|gH=Admin");
    EXPECT_EQ(forger.cmdError(), "Only the server sends uR.");
    forger.cmd("#E", "cT=uA|t=1");
    EXPECT_EQ(forger.cmdError(), "Game commands can only be sent in a game room.");
    ASSERT_GT(forger.createGame("Forgery"), 0);
    forger.cmd("#L", "cT=rV|rVs=rId:1;gS:0");
    EXPECT_EQ(forger.cmdError(), "Only the server sends rV.");
    forger.cmd("#L", "cT=uA|t=1");
    EXPECT_EQ(forger.cmdError(), "Commands reach the chat lobby only as room summaries.");
    // What the lobby user gets is the server's own summary of the new room, nothing forged.
    const auto lobbyFrames = lobbyUser.untilPing();
    for (const auto& m : lobbyFrames) {
        EXPECT_FALSE(Raw::isCmdText(m, "cT=rV")) << m.dump();
        EXPECT_FALSE(Raw::isCmdText(m, "cT=uA")) << m.dump();
    }
}

TEST_F(AttackTest, GameLobbySlotsAndBootsFollowTheRights) {
    Raw host(port), guest(port), third(port);
    host.guest();
    guest.guest();
    third.guest();
    const int room = host.createGame("Lobby");
    ASSERT_TRUE(guest.join(room));  // seat 2
    ASSERT_TRUE(third.join(room));  // seat 3
    host.forget();
    third.forget();
    guest.cmd("#E", "cT=updatePlayerOptions|playerNumber=1|pName=x");
    EXPECT_EQ(guest.cmdError(), "You may only change your own player slot.");
    guest.cmd("#E", "cT=updatePlayerHeroes|playerNumber=3|selectedIndexes=1,2,3");
    EXPECT_EQ(guest.cmdError(), "You may only change your own player slot.");
    host.cmd("#E", "cT=updatePlayerOptions|playerNumber=2|pName=x");  // a human's seat, even for the host
    EXPECT_EQ(host.cmdError(), "You may only change your own player slot.");
    guest.cmd("#E", "cT=updatePlayerOptions|playerNumber=2|pName=mine");
    EXPECT_EQ(third.cmdText("cT=updatePlayerOptions"), "cT=updatePlayerOptions|playerNumber=2|pName=mine");
    host.cmd("#E", "cT=updatePlayerOptions|playerNumber=4|isBot=true");  // an empty seat, from the host
    EXPECT_TRUE(third.cmdText("cT=updatePlayerOptions|playerNumber=4"));
    // A booted user is taken out of the room by the server, whatever its client does.
    host.cmd("#E", "cT=bootPlayer|userId=" + std::to_string(third.userId) + "|roomId=" + std::to_string(room));
    EXPECT_TRUE(third.cmdText("cT=bootPlayer"));
    auto left = host.waitFor([&](const Json& m) { return m.value("t", "") == "userLeave" && m.value("userId", -1) == third.userId; });
    EXPECT_TRUE(left);
}

TEST_F(AttackTest, ASpectatorMayAskForTheClockButSendsNoBattleCommand) {
    Raw host(port), watcher(port);
    host.guest();
    watcher.guest();
    const int room = host.createGame("Watched");
    ASSERT_TRUE(watcher.join(room, true));
    host.forget();
    watcher.cmd("#E", "cT=uA|x=1");
    EXPECT_EQ(watcher.cmdError(), "Spectators cannot send battle commands.");
    EXPECT_FALSE(host.cmdTextBeforePing("cT=uA"));
    watcher.cmd("#E", "cT=cR|uId=" + std::to_string(watcher.userId));
    EXPECT_EQ(host.cmdText("cT=cR"), "cT=cR|uId=" + std::to_string(watcher.userId));
}

TEST_F(AttackTest, HostVariablesAndStartedGamesAreGuarded) {
    Raw host(port), guest(port), late(port);
    host.guest();
    guest.guest();
    late.guest();
    const int room = host.createGame("Guarded");
    ASSERT_TRUE(guest.join(room));
    host.forget();
    guest.forget();
    guest.setRoomVars(room, Json::array({Json::array({"gameStatus", 1}), Json::array({"humanPlayers", "x"}),
                                         Json::array({"numBots", 3}), Json::array({"statsRecorded", host.name}),
                                         Json::array({"note", "n"})}));
    auto update = guest.waitFor([](const Json& m) { return m.value("t", "") == "roomVars"; });
    ASSERT_TRUE(update);
    EXPECT_EQ((*update)["changed"], Json::array({"note"}));
    host.forget();
    host.setRoomVars(room, Json::array({Json::array({"clientVersion", "1.8<b>"}), Json::array({"minVersion", "1.8.0"})}));
    update = host.waitFor([](const Json& m) { return m.value("t", "") == "roomVars"; });
    ASSERT_TRUE(update);
    EXPECT_EQ((*update)["changed"], Json::array({"minVersion"}));
    // Once started, only the game's own players take a seat.
    host.setRoomVars(room, Json::array({Json::array({"gameStatus", 1}),
                                        Json::array({"humanPlayers", host.name + "," + guest.name})}));
    // Requests of different connections are handled in no fixed order: the start is seen first.
    ASSERT_TRUE(host.waitFor([](const Json& m) { return m.value("t", "") == "roomVars"; }));
    EXPECT_FALSE(late.join(room));
    EXPECT_EQ(late.lastError, "The game has already started.");
    ASSERT_TRUE(late.join(room, true));
    late.socket.send({{"t", "becomePlayer"}});
    auto switched = late.waitFor([](const Json& m) { return m.value("t", "") == "spectatorSwitched"; });
    ASSERT_TRUE(switched);
    EXPECT_FALSE((*switched)["success"].get<bool>());
}

TEST_F(AttackTest, TextThatReachesOthersCarriesNoMarkup) {
    Raw a(port), b(port);
    a.guest();
    b.guest();
    for (Raw* r : {&a, &b}) r->socket.send({{"t", "joinRoom"}, {"room", "Main Lobby"}, {"password", ""}, {"spectator", false}});
    a.forget();
    b.forget();
    b.socket.send({{"t", "pubMsg"}, {"text", "&lt;b&gt;bold&lt;/b&gt; <i>"}});
    auto chat = a.waitFor([](const Json& m) { return m.value("t", "") == "pubMsg"; });
    ASSERT_TRUE(chat);
    EXPECT_EQ((*chat)["text"], "&amp;lt;b&amp;gt;bold&amp;lt;/b&amp;gt; &lt;i&gt;");
    // Room variables reach the lobby's summaries without their markup.
    Raw host(port);
    host.guest();
    const int room = host.createGame("Marked", Json::array({Json::array({"humanPlayers", "<font size='90'>Big</font>"})}));
    ASSERT_GT(room, 0);
    auto summary = a.cmdText("cT=uR");
    ASSERT_TRUE(summary);
    EXPECT_NE(summary->find("hP=Big"), std::string::npos) << *summary;
    EXPECT_EQ(summary->find('<'), std::string::npos) << *summary;
}

TEST_F(AttackTest, AccountNamesCannotPoseAsOthers) {
    ASSERT_GT(addMember("Wanderer", "w"), 0);
    Raw r(port);
    r.guest();
    r.socket.send({{"t", "joinRoom"}, {"room", "Registration"}, {"password", ""}, {"spectator", false}});
    r.forget();
    auto registration = [&](const std::string& name) {
        return r.request("Registration", {{"userName", name},
                                          {"password", platform::SHA1::getHashedPassword(name, "p")},
                                          {"email", "someone@example.org"}})
            .value("error", "?");
    };
    for (const std::string poser : {"W\xd0\xb0nderer",         // a Cyrillic "а"
                                    "Wanderer\xe2\x80\x8b",    // a zero-width space
                                    "Wan\xc2\xa0" "derer",     // a no-break space
                                    "\xe2\x80\x8fWanderer",    // a direction mark
                                    " Wanderer", "WANDERER",
                                    "\xef\xbc\xb7\xef\xbd\x81nderer"})  // full-width letters fold to "Wanderer"
        EXPECT_NE(registration(poser), "") << poser;
    EXPECT_EQ(registration("Wayfarer"), "");
    EXPECT_EQ(registration("\xe5\xb1\xb1\xe7\x94\xb0\xe3\x81\x95\xe3\x82\x93"), "");  // "山田さん": Han with kana
    EXPECT_EQ(registration("\xc3\x89mile Zola"), "");
}

// ---- login abuse ----

TEST_F(AttackTest, LoginFailuresCountPerAccountAndAreNotClearedByAnotherAccount) {
    addMember("Victim", "secret");
    addMember("Mallory", "m");
    auto guess = [&](const std::string& password, const char* from = nullptr) {
        Raw r(port, from);
        return r.member("Victim", password).value("error", "");
    };
    HeldServerClock clock;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(guess("guess" + std::to_string(i)), "Invalid user name or password.");
    EXPECT_EQ(guess("early").rfind("Too many failed logins.", 0), 0u);
    clock.advance(std::chrono::milliseconds(1000));  // the first back-off runs out
    Raw own(port);
    EXPECT_EQ(own.member("Mallory", "m").value("error", "?"), "");  // a success on another account
    EXPECT_EQ(guess("guess3"), "Invalid user name or password.");
    // The count went on from 4, not from 1: the next guess waits 2 s, from any address.
    clock.advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(guess("guess4").rfind("Too many failed logins.", 0), 0u);
    EXPECT_EQ(guess("guess4", "127.0.0.2").rfind("Too many failed logins.", 0), 0u);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(guess("guess4"), "Invalid user name or password.");
}

TEST_F(AttackTest, GuessesSentAtOnceAreNotAllChecked) {
    addMember("Victim", "secret");
    std::vector<std::unique_ptr<Raw>> guesses;
    for (int i = 0; i < 30; ++i) guesses.push_back(std::make_unique<Raw>(port));
    for (int i = 0; i < 30; ++i)
        guesses[i]->socket.send({{"t", "login"}, {"zone", "Vexmoor"}, {"name", "Victim:1.8.7,#3"},
                                 {"password", platform::SHA1::getHashedPassword("Victim", "g" + std::to_string(i))}});
    int checked = 0;
    for (auto& g : guesses) {
        auto r = g->reply("Login");
        ASSERT_TRUE(r);
        if ((*r)["data"]["error"] == "Invalid user name or password.") ++checked;
    }
    EXPECT_LE(checked, 3);
}

// Password hashing at its service cost, to see where it runs.
class SlowHashTest : public ServerFixture {
protected:
    void SetUp() override {
        auto c = testConfig();
        c.registrationsPerAddressPerHour = 3;
        storage = std::make_unique<server::storage::SqliteStorage>(db.path());
        store = std::make_unique<vxserver::StoreBridge>(*storage, server::storage::PasswordHasher::interactiveCost());
        server = std::make_unique<vxserver::Server>(c, store.get());
        server->setZoneSetup([this](vxserver::Zone& zone) { store->attach(zone); });
        server->start();
        port = server->port();
    }
};

TEST_F(SlowHashTest, PasswordChecksDoNotHoldUpOtherClients) {
    addMember("Hasher", "h");
    Raw member(port), a(port), b(port);
    ASSERT_EQ(member.member("Hasher", "h").value("error", "?"), "");
    a.guest();
    b.guest();
    const int room = a.createGame("Busy");
    ASSERT_TRUE(b.join(room));
    b.forget();
    const Json change{{"op", "Password"},
                      {"oldPassword", platform::SHA1::getHashedPassword("Hasher", "wrong")},
                      {"newPassword", platform::SHA1::getHashedPassword("Hasher", "new")}};
    member.socket.send({{"t", "xt"}, {"ext", "DEDedodi"}, {"cmd", "Account Change"}, {"form", "object"}, {"params", change}});
    // A second one while the first is checked is refused at once: one hash per client at a time.
    EXPECT_EQ(member.request("Account Change", change).value("error", ""), "Your previous request is still being checked.");
    a.cmd("#E", "cT=uA|x=1");
    ASSERT_TRUE(b.cmdText("cT=uA|x=1"));
    // The relay came while the hash was still being made.
    auto answer = member.reply("Account Change");
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["data"]["error"], "Your old password is not correct.");
}

TEST_F(SlowHashTest, RegistrationsPerAddressAreLimited) {
    std::vector<std::string> errors;
    for (int i = 0; i < 4; ++i) {
        Raw r(port);
        r.guest();
        const std::string name = "Newcomer" + std::to_string(i);
        errors.push_back(r.request("Registration", {{"userName", name},
                                                    {"password", platform::SHA1::getHashedPassword(name, "p")},
                                                    {"email", "someone@example.org"}})
                             .value("error", "?"));
    }
    EXPECT_EQ(errors, (std::vector<std::string>{"", "", "", "Too many registrations from your address. Please try again later."}));
}

class StallTest : public ServerFixture {
protected:
    void SetUp() override {
        auto c = testConfig();
        c.messagesPerSecond = 20;
        c.messageBurst = 5;
        startServer(c);
    }
};

TEST_F(StallTest, ABacklogTheServerCausedIsNotCountedAgainstTheClient) {
    Raw r(port);
    r.guest();
    HeldServerClock clock;
    ZoneHold hold;
    hold.start(*server);
    // At 15 a second, inside the limit of 20, while the server is held up: each one read
    // before the clock moves on.
    const Json keepAlive{{"t", "xt"}, {"ext", "DEDedodi"}, {"cmd", "dontDropMe"}, {"form", "object"}, {"params", Json::object()}};
    for (int i = 0; i < 15; ++i) {
        const auto read = server->framesRead();
        r.socket.send(keepAlive);
        ASSERT_TRUE(serverReadFrames(*server, read + 1));
        clock.advance(std::chrono::milliseconds(66));
    }
    hold.release();
    for (const auto& m : r.untilPing()) EXPECT_NE(m["data"].value("cmd", ""), "rate") << m.dump();
}

// More requests than the server lets wait for a held-up zone: the rest wait unread in the
// socket, and are not counted against the client when they are read at once afterwards.
TEST_F(StallTest, RequestsLeftUnreadWhileTheZoneWasBusyAreNotCountedAgainstTheClient) {
    auto c = testConfig();
    c.messagesPerSecond = 50;
    c.messageBurst = 5;
    startServer(c);
    Raw r(port);
    r.guest();
    HeldServerClock clock;
    ZoneHold hold;
    hold.start(*server);
    // At 40 a second, inside the limit of 50: 48 requests, more than may wait for the zone.
    // The server reads them as they come until 32 wait for the zone; the rest wait unread.
    constexpr int kReadWhileHeld = 32;
    const auto first = server->framesRead();
    for (int i = 0; i < 48; ++i) {
        r.socket.send({{"t", "getRoomList"}});
        if (i < kReadWhileHeld) {
            ASSERT_TRUE(serverReadFrames(*server, first + i + 1));
        }
        clock.advance(std::chrono::milliseconds(25));
    }
    hold.release();
    for (int lists = 0; lists < 48; ++lists) {
        auto m = r.waitFor([](const Json& m) { return m.value("t", "") == "roomList" || m["data"].value("cmd", "") == "rate"; });
        ASSERT_TRUE(m) << "only " << lists << " room lists";
        ASSERT_EQ(m->value("t", ""), "roomList") << m->dump();
    }
    for (const auto& m : r.untilPing()) EXPECT_NE(m.value("t", ""), "roomList") << m.dump();
}

// ---- slow clients and floods ----

class SlowClientTest : public ServerFixture {
protected:
    void SetUp() override {
        auto c = testConfig();
        c.idleTimeoutMs = 600;
        c.loginTimeoutMs = 600;
        c.maxQueuedBytesPerConnection = 1024 * 1024;
        c.messagesPerSecond = 1e5;
        c.messageBurst = 1e5;
        c.newConnectionsPerAddressPerSecond = 5;
        startServer(c);
    }
};

TEST_F(SlowClientTest, OnlyWholeMessagesKeepAConnectionOpen) {
    Raw loris(port);
    loris.guest();
    HeldServerClock clock;
    // One byte of a frame every 100 ms of the server's clock: the frame never completes, and
    // the idle limit (600 ms) closes the connection once its timer looks.
    const std::string partial = frame({{"t", "getRoomList"}, {"pad", std::string(4000, 'x')}});
    bool closed = false;
    for (std::size_t i = 0; i + 1 < partial.size() && !closed; ++i) {
        loris.socket.write(partial.substr(i, 1));
        clock.advance(std::chrono::milliseconds(100));
        closed = loris.closedWithin(10);
    }
    EXPECT_TRUE(closed);
}

TEST_F(SlowClientTest, AConnectionThatDoesNotLogInIsClosed) {
    Raw idle(port);
    HeldServerClock clock;
    // Whole messages every 100 ms of the server's clock keep it from idling, but not past
    // the login limit (600 ms).
    const Json keepAlive{{"t", "xt"}, {"ext", "DEDedodi"}, {"cmd", "dontDropMe"}, {"form", "object"}, {"params", Json::object()}};
    bool closed = false;
    for (int i = 0; i < 2000 && !closed; ++i) {
        idle.socket.send(keepAlive);
        clock.advance(std::chrono::milliseconds(100));
        closed = idle.closedWithin(10);
    }
    EXPECT_TRUE(closed);
}

TEST_F(SlowClientTest, AReaderThatFallsBehindIsDropped) {
    Raw sender(port), slow(port);
    sender.guest();
    slow.guest();  // and never reads again
    const int room = sender.createGame("Flooded");
    ASSERT_TRUE(slow.join(room));
    const std::string big = "cT=uA|x=" + std::string(150 * 1024, 'y');
    for (int i = 0; i < 100; ++i) sender.cmd("#E", big);
    auto left = sender.waitFor([&](const Json& m) { return m.value("t", "") == "userLeave" && m.value("userId", -1) == slow.userId; }, 5000);
    EXPECT_TRUE(left);
}

TEST_F(SlowClientTest, NewConnectionsPerAddressAreLimitedPerSecond) {
    HeldServerClock clock;  // all eight within one second of the server's clock
    std::vector<std::unique_ptr<Raw>> burst;
    for (int i = 0; i < 8; ++i) burst.push_back(std::make_unique<Raw>(port, "127.0.0.3"));
    // Accepted in the order they connected: the first five are served, the last three closed.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(burst[i]->guest().value("error", "?"), "") << i;
    for (int i = 5; i < 8; ++i) EXPECT_TRUE(burst[i]->closedWithin(kWaitMs)) << i;
    Raw other(port, "127.0.0.4");  // another address is not held back
    EXPECT_EQ(other.guest().value("error", "?"), "");
}

TEST_F(SlowClientTest, AllReadersTogetherHaveAnOutputCap) {
    // Each slow reader stays under its own cap (the kernel holds a few MB of it); together they pass the total.
    auto c = testConfig();
    c.maxQueuedBytesPerConnection = 32 * 1024 * 1024;
    c.maxQueuedBytesTotal = 16 * 1024 * 1024;
    c.messagesPerSecond = 1e5;
    c.messageBurst = 1e5;
    startServer(c);
    Raw sender(port), slow1(port), slow2(port);
    sender.guest();
    slow1.guest();
    slow2.guest();
    const int room = sender.createGame("Flooded");
    ASSERT_TRUE(slow1.join(room));
    ASSERT_TRUE(slow2.join(room));
    const std::string big = "cT=uA|x=" + std::string(150 * 1024, 'y');
    for (int i = 0; i < 150; ++i) sender.cmd("#E", big);  // 22 MB to each reader
    auto left = sender.waitFor([&](const Json& m) { return m.value("t", "") == "userLeave"; }, 5000);
    EXPECT_TRUE(left);
}

// Messages beyond the rate are dropped with an error but close the connection only at the
// documented count of dropped messages, not at the protocol errors' count.
TEST_F(AttackTest, DroppedMessagesCountApartFromProtocolErrors) {
    auto c = testConfig();
    c.messagesPerSecond = 1;
    c.messageBurst = 2;
    c.maxDroppedMessages = 30;
    startServer(c);
    Raw fast(port);
    fast.guest();
    HeldServerClock clock;  // no token comes back while the test runs
    const Json keepAlive{{"t", "xt"}, {"ext", "DEDedodi"}, {"cmd", "dontDropMe"}, {"form", "object"}, {"params", Json::object()}};
    for (int i = 0; i < 20; ++i) fast.socket.send(keepAlive);
    // The burst passes; the rest are dropped, each with an error, and the connection stays.
    // (A hold-up of the machine may forgive one or two.)
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(fast.reply("rate")) << "only " << i << " errors";
    EXPECT_FALSE(fast.closed);
    for (int i = 0; i < 20; ++i) fast.socket.send(keepAlive);
    EXPECT_TRUE(fast.closedWithin(kWaitMs));
}

TEST_F(AttackTest, AConnectionIsClosedAtItsFirstFewProtocolErrors) {
    Raw flood(port);
    for (int i = 0; i < 12; ++i) flood.socket.write(platform::encodeFrame("not json"));
    EXPECT_TRUE(flood.closedWithin(1000));
    EXPECT_TRUE(serverServes(port));
}

// ---- durability ----

// A server process killed outright while a game's commands pour in keeps every command it
// relayed: it appends before it relays, whichever thread reads or writes.
// Run against each store: the SQLite file and a PostgreSQL database.
class DurabilityTest : public ::testing::TestWithParam<storage_test::StoreKind> {};

TEST_P(DurabilityTest, EveryRelayedCommandSurvivesAKill) {
    storage_test::TestDatabase db(GetParam());
    VX_REQUIRE_DATABASE(db);
    int annId = 0, bobId = 0;
    {
        auto storage = db.open();
        vxserver::StoreBridge store(*storage, server::storage::PasswordHasher::minimumCost());
        annId = store.createAccount("Annwyn", platform::SHA1::getHashedPassword("Annwyn", "a"), vxserver::AccountRole::Member).value_or(0);
        bobId = store.createAccount("Bodric", platform::SHA1::getHashedPassword("Bodric", "b"), vxserver::AccountRole::Member).value_or(0);
    }
    ASSERT_GT(annId, 0);
    int toParent[2];
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(toParent[0]);
        auto storage = db.open();
        vxserver::StoreBridge store(*storage, server::storage::PasswordHasher::minimumCost());
        auto c = testConfig();
        c.messagesPerSecond = 1e5;
        c.messageBurst = 1e5;
        vxserver::Server server(c, &store);
        server.setZoneSetup([&](vxserver::Zone& zone) { store.attach(zone); });
        server.start();
        const std::uint16_t p = server.port();
        if (::write(toParent[1], &p, sizeof p) != sizeof p) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(toParent[1]);
    // A failed check returns early: the server child must not outlive the test, or it keeps
    // the test's output open and the run waits for it.
    struct KillOnExit {
        pid_t pid;
        ~KillOnExit() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } guard{child};
    std::uint16_t port = 0;
    ASSERT_EQ(::read(toParent[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    ::close(toParent[0]);

    std::set<int> relayed;
    {
        Raw ann(port), bob(port);
        ASSERT_EQ(ann.member("Annwyn", "a").value("error", "?"), "");
        ASSERT_EQ(bob.member("Bodric", "b").value("error", "?"), "");
        const int room = ann.createGame("Durable");
        ASSERT_TRUE(bob.join(room));
        const Json created = ann.request("CreateGameRecord", startRecord({{"Annwyn", annId}, {"Bodric", bobId}}));
        ASSERT_TRUE(created.contains("id"));
        const std::string id = std::to_string(created["id"].get<int>());
        bob.forget();
        std::atomic<bool> stop{false};
        std::thread sender([&] {
            for (int i = 0; i < 20'000 && !stop; ++i) ann.cmd("#E", "cT=uA|i=" + std::to_string(i), id);
        });
        // Killed in the middle of the stream, once a good part has been relayed.
        while (relayed.size() < 500) {
            auto text = bob.cmdText("cT=uA", 2000);
            if (!text) break;
            relayed.insert(std::stoi(text->substr(text->find("i=") + 2)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        guard.pid = 0;
        stop = true;
        sender.join();
        // What reached Bob's socket before the kill was relayed too.
        for (const auto& m : bob.received)
            if (m.value("t", "") == "xt" && m["data"].is_array() && !m["data"].empty())
                if (const auto t = m["data"][0].get<std::string>(); t.rfind("cT=uA", 0) == 0)
                    relayed.insert(std::stoi(t.substr(t.find("i=") + 2)));
        for (const auto& payload : bob.socket.readFor(kWaitMs)) {  // until the killed server's socket closes
            const auto m = Json::parse(payload, nullptr, false);
            if (m.value("t", "") == "xt" && m["data"].is_array() && !m["data"].empty())
                if (const auto t = m["data"][0].get<std::string>(); t.rfind("cT=uA", 0) == 0)
                    relayed.insert(std::stoi(t.substr(t.find("i=") + 2)));
        }
        ASSERT_GE(relayed.size(), 500u);

        if (GetParam() == storage_test::StoreKind::Sqlite) {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(db.sqlitePath().c_str(), &raw), SQLITE_OK);
            std::string integrity;
            sqlite3_exec(
                raw, "PRAGMA integrity_check",
                [](void* out, int, char** values, char**) {
                    *static_cast<std::string*>(out) += values[0] ? values[0] : "";
                    return 0;
                },
                &integrity, nullptr);
            sqlite3_close(raw);
            EXPECT_EQ(integrity, "ok");
        }
        auto storage = db.open();
        server::storage::LoadedGame loaded;
        ASSERT_EQ(storage->loadGame(created["id"].get<int>(), annId, 0, loaded), server::storage::AccessResult::Ok);
        int missing = 0;
        for (int i : relayed)
            if (loaded.commandList.find("<c>cT=uA|i=" + std::to_string(i) + "</c>") == std::string::npos) ++missing;
        EXPECT_EQ(missing, 0) << "of " << relayed.size() << " relayed";
    }
}

VX_STORES_SUITE(DurabilityTest);

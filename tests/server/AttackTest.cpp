// A hostile client against the real server: every attack is sent as raw frames, and the test
// holds what the server must refuse or survive.
#include "ServerTestKit.hpp"
#include "storage/StorageFixture.hpp"

#include "core/VX_BuiltInMapData.hpp"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <deque>
#include <future>
#include <limits>
#include <set>
#include <thread>

using namespace vxtest;
using Json = nlohmann::json;

namespace {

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

// A start command the battle rules can play: the map Solace whole and every card of the deck.
// Each player is (name, account id, hero ids of its party); account id -1 is a computer player.
struct Seat {
    std::string name;
    int vxId = 0;
    std::array<int, 3> heroes{};
};
Json playableStart(const std::vector<Seat>& seats, const std::string& turnOrder = "0,1") {
    std::string list;
    int team = 0;
    for (const Seat& s : seats) {
        if (!list.empty()) list += ",";
        list += "n:" + s.name + ";iB:" + (s.vxId < 0 ? "1" : "0") + ";sZ:0;t:" + std::to_string(team++) +
                ";c:0;vxCId:1;g1CId:5;g2CId:6;vxHId:" + std::to_string(s.heroes[0]) +
                ";g1HId:" + std::to_string(s.heroes[1]) + ";g2HId:" + std::to_string(s.heroes[2]) +
                ";vxId:" + std::to_string(std::max(s.vxId, 0));
    }
    const VX_BuiltInMapData& solace = VX_BuiltInMapData::all().front();
    std::string deck;
    for (int i = 0; i < 50; ++i) deck += (i ? "," : "") + std::to_string(i);
    return Json{{"cT", "sG"},
                {"v", "1.8.7"},
                {"sZ", 0},
                {"tT", 0},
                {"dE", 1},
                {"r", "1"},
                {"o", 1},
                {"t", 0},
                {"hS", 2},
                {"mL", solace.layout},
                {"mT", solace.tileset},
                {"mP", 2},
                {"mN", solace.name},
                {"mId", solace.id},
                {"pS", list},
                {"rTO", turnOrder},
                {"sS", deck},
                {"sT", "0"}};
}

// The hero ids of the classes a playable start's party has (1, 5, 6), from a "Login" reply.
std::array<int, 3> partyOf(const Json& login) {
    std::array<int, 3> ids{};
    for (const auto& h : login.value("heroesList", Json::array())) {
        const int classId = h.value("classId", 0), id = h.value("id", 0);
        if (classId == 1) ids[0] = id;
        if (classId == 5) ids[1] = id;
        if (classId == 6) ids[2] = id;
    }
    return ids;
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

// ---- recorded games ----

// Annwyn and Bodric seated in a live game room with a new record; its id.
struct RecordedDuel {
    Raw ann, bob;
    int room = -1;
    int id = -1;
    RecordedDuel(std::uint16_t port, int annId, int bobId) : ann(port), bob(port) {
        ann.member("Annwyn", "a");
        bob.member("Bodric", "b");
        room = ann.createGame("Duel");
        if (!bob.join(room)) return;
        const Json created =
            ann.request("CreateGameRecord", startRecord({{"Annwyn", annId}, {"Bodric", bobId}}));
        id = created.value("id", -1);
        bob.forget();
    }
    std::string idText() const { return std::to_string(id); }
    std::string commandList(Raw& loader) {
        // The reply comes after all that was relayed to the loader meanwhile: a longer deadline.
        loader.socket.send({{"t", "xt"}, {"ext", "DEDedodi"}, {"cmd", "Load Game"}, {"form", "object"},
                            {"params", {{"gId", id}, {"gIndex", 0}}}});
        const auto reply = loader.reply("Load Game", 60'000);
        const Json loaded = reply ? (*reply)["data"] : Json{{"error", "(no reply)"}};
        return loaded.value("cL", "(no list: " + loaded.value("error", "") + ")");
    }
};

TEST_F(AttackTest, ACommandListSentWithARecordIdIsKeptEntryByEntry) {
    RecordedDuel duel(port, addMember("Annwyn", "a"), addMember("Bodric", "b"));
    ASSERT_GT(duel.id, 0);
    const std::string two = "<c>cT=mv|pN=1|u=1</c><c>cT=at|pN=1|u=2</c>";
    duel.ann.cmd("#E", two, duel.idText());
    std::string many;
    for (int i = 0; i < 17'066; ++i) many += "<c>cT=uA</c>";
    duel.ann.cmd("#E", many, duel.idText());
    // Seventeen thousand entries take the server a while: the answer to a room list asked for
    // after them tells they were kept.
    duel.ann.socket.send({{"t", "getRoomList"}});
    const auto answer = duel.ann.waitFor(
        [](const Json& m) { return Raw::isCmdText(m, "Error") || m.value("t", "") == "roomList"; }, 60'000);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->value("t", ""), "roomList") << answer->dump().substr(0, 200);
    const std::string list = duel.commandList(duel.ann);
    // The start command, then what was played, as it was played.
    ASSERT_EQ(list.rfind("<c>cT=sG|", 0), 0u) << list.substr(0, 200);
    const std::string played = list.substr(list.find("</c>") + 4);
    EXPECT_EQ(played, two + many) << played.substr(0, 200);
}

TEST_F(AttackTest, AGamesCommandListHasALimitAndStaysLoadable) {
    RecordedDuel duel(port, addMember("Annwyn", "a"), addMember("Bodric", "b"));
    ASSERT_GT(duel.id, 0);
    std::string block;  // a command list close to the longest command the server takes
    for (int i = 0; block.size() < 190 * 1024; ++i)
        block += "<c>cT=uA|uId=3|aId=1|tX=4|tY=" + std::to_string(i) + "</c>";
    std::string error;
    int kept = 0;
    for (; kept < 40; ++kept) {
        duel.bob.socket.send({{"t", "xt"}, {"ext", "DEDedodi"}, {"cmd", "dontDropMe"}, {"form", "object"},
                              {"params", Json::object()}});  // Bodric's program keeps its connection alive
        duel.ann.cmd("#E", block, duel.idText());
        // A kept list brings no answer: the answer to a room list asked for after it tells so.
        duel.ann.socket.send({{"t", "getRoomList"}});
        const auto answer = duel.ann.waitFor(
            [](const Json& m) { return Raw::isCmdText(m, "Error") || m.value("t", "") == "roomList"; }, 60'000);
        ASSERT_TRUE(answer);
        if (Raw::isCmdText(*answer, "Error")) {
            error = (*answer)["data"].back().get<std::string>();
            break;
        }
    }
    EXPECT_GE(kept, 4);  // far above a real battle's list
    EXPECT_LT(kept, 40);
    EXPECT_EQ(error, "The command was not kept in game #" + duel.idText() +
                         ": its command list is full (1024 KiB).");
    // The other player still loads the game whole and stays connected.
    const std::string list = duel.commandList(duel.bob);
    EXPECT_EQ(list.size(), list.rfind("</c>") + 4);
    EXPECT_GT(list.size(), 4u * block.size());
    EXPECT_LE(list.size(), 1024u * 1024u);
    EXPECT_FALSE(duel.bob.closed);
}

// An asynchronous game between Annwyn (on turn first) and Bodric, invited and accepted.
struct AsyncDuel {
    Raw ann, bob, mallory;
    int annId = 0, bobId = 0, malloryId = 0;
    int id = -1;
    AsyncDuel(std::uint16_t port, int a, int b, int m)
        : ann(port), bob(port), mallory(port), annId(a), bobId(b), malloryId(m) {
        const Json annLogin = ann.member("Annwyn", "a");
        const Json bobLogin = bob.member("Bodric", "b");
        mallory.member("Mallory", "m");
        const std::array<int, 3> bobs = partyOf(bobLogin);
        if (!ann.request("CreateCustomAsync",
                         playableStart({{"Annwyn", annId, partyOf(annLogin)}, {"Bodric", bobId, bobs}}))
                 .value("error", "?")
                 .empty())
            return;
        const Json list = bob.request("Game List", {{"vxId", bobId}, {"LL", 1}});
        for (const auto& g : list.value("gameList", Json::array()))
            if (g.value("s", 0) == -2) id = g.value("ID_GAME", -1);
        const Json answer = bob.request("GameInviteReply", {{"gId", id},
                                                            {"vxId", bobId},
                                                            {"accept", 1},
                                                            {"vxHId", bobs[0]},
                                                            {"g1HId", bobs[1]},
                                                            {"g2HId", bobs[2]}});
        if (!answer.value("error", "?").empty()) id = -1;
    }
    std::string idText() const { return std::to_string(id); }
    // Each player plays from a room of its own, as the program does for an asynchronous game.
    bool seat() {
        return ann.createGame("Ann's table") > 0 && bob.createGame("Bob's table") > 0 &&
               mallory.createGame("Mallory's") > 0;
    }
    // The refusal a command gets, or "kept".
    static std::string send(Raw& who, const std::string& text, const std::string& id) {
        who.cmd("#E", text, id);
        who.socket.send({{"t", "getRoomList"}});
        const auto answer = who.waitFor(
            [](const Json& m) { return Raw::isCmdText(m, "Error") || m.value("t", "") == "roomList"; });
        if (!answer) return "(no answer)";
        if (!Raw::isCmdText(*answer, "Error")) return "kept";
        const std::string error = (*answer)["data"].back().get<std::string>();
        if (!who.waitFor([](const Json& m) { return m.value("t", "") == "roomList"; }))
            return "(no room list)";
        return error;
    }
    std::string played() {
        const Json loaded = ann.request("Load Game", {{"gId", id}, {"gIndex", 0}});
        const std::string list = loaded.value("cL", "");
        const auto start = list.find("</c>");
        return start == std::string::npos ? "(no list: " + loaded.value("error", "") + ")"
                                          : list.substr(start + 4);
    }
};

TEST_F(AttackTest, AnAsynchronousGameTakesOnlyTheTurnOfThePlayerOnTurn) {
    AsyncDuel game(port, addMember("Annwyn", "a"), addMember("Bodric", "b"), addMember("Mallory", "m"));
    ASSERT_GT(game.id, 0);
    ASSERT_TRUE(game.seat());
    const std::string id = game.idText();
    const std::string notKept = "The command was not kept in game #" + id + ": ";
    const std::string toBob = "cT=eT|lC=3|nId=" + std::to_string(game.bobId);
    struct Step {
        const char* what;
        Raw* who;
        std::string text;
        std::string answer;
    };
    const std::vector<Step> steps = {
        {"Bodric starts Annwyn's turn", &game.bob, "cT=sT", notKept + "It is not your turn."},
        {"Bodric ends it", &game.bob, "cT=eT|nId=" + std::to_string(game.bobId),
         notKept + "It is not your turn."},
        {"a stranger plays", &game.mallory, "cT=sT", notKept + "You are not a player of this game."},
        {"Annwyn acts before her turn starts", &game.ann, "cT=uA|uId=1|aId=1|tX=1|tY=1",
         notKept + "The turn has not started yet."},
        {"Annwyn starts her turn", &game.ann, "cT=sT|lC=1", "kept"},
        {"and starts it again", &game.ann, "cT=sT|lC=2", notKept + "The turn has already started."},
        {"moves Bodric's thaumarch", &game.ann, "cT=uA|uId=4|aId=1|tX=1|tY=1",
         notKept + "That unit is not yours to move."},
        {"surrenders for Bodric", &game.ann, "cT=sP|playerId=1", "A player can surrender only for itself."},
        {"passes the turn to Mallory", &game.ann, "cT=eT|lC=3|nId=" + std::to_string(game.malloryId),
         notKept + "The turn does not pass to that player."},
        {"passes the turn to Bodric", &game.ann, toBob, "kept"},
        {"ends the turn a second time", &game.ann, toBob, notKept + "It is not your turn."},
        {"Bodric starts his own turn", &game.bob, "cT=sT|lC=4", "kept"},
    };
    for (const Step& step : steps)
        EXPECT_EQ(AsyncDuel::send(*step.who, step.text, id), step.answer) << step.what;
    // What was kept is exactly the turns played, in their order.
    EXPECT_EQ(game.played(), "<c>cT=sT</c><c>cT=eT</c><c>cT=sT</c>");
    // Nobody was told a game waits for Mallory.
    EXPECT_EQ(game.mallory.request("Notify Update", {{"vxId", game.malloryId}}).value("numActiveGames", -1),
              0);
}

// The same command sent again passed the turn check and was kept, and played again: a move
// sent twice moved the unit twice. An action is kept only where the rules would carry it out.
TEST_F(AttackTest, AnAsynchronousGameKeepsOnlyActionsTheRulesAllowNow) {
    AsyncDuel game(port, addMember("Annwyn", "a"), addMember("Bodric", "b"), addMember("Mallory", "m"));
    ASSERT_GT(game.id, 0);
    ASSERT_TRUE(game.seat());
    const std::string id = game.idText();
    const std::string notKept = "The command was not kept in game #" + id + ": ";
    const std::string refused = notKept + "The rules do not allow that action now: ";
    // Annwyn's thaumarch, unit 1, stands at 2;1 and its move reaches 1;3; her guardian, unit 2,
    // stands at 2;0 and reaches 3;0.
    const std::string move = "cT=uA|uId=1|aT=A|i=0|pTT=s|pT=1;3";
    const std::string guard = "cT=uA|uId=2|aT=A|i=0|pTT=s|pT=3;0";
    struct Step {
        const char* what;
        std::string text;
        std::string answer;
    };
    const std::vector<Step> steps = {
        {"Annwyn starts her turn", "cT=sT", "kept"},
        {"moves her thaumarch", move, "kept"},
        {"sends the same move again", move, refused + "That target is out of the action's reach."},
        {"and a third time", move, refused + "That target is out of the action's reach."},
        {"moves a guardian beside it", guard, "kept"},
        {"moves a guardian across the board", "cT=uA|uId=2|aT=A|i=0|pTT=s|pT=12;10",
         refused + "That target is out of the action's reach."},
        {"uses an ability the unit lacks", "cT=uA|uId=2|aT=A|i=40|pTT=s|pT=1;3", notKept + "That unit has no such action now."},
        {"casts a card there is not", "cT=uA|uId=1|aT=S|i=999|pTT=u|pT=4", notKept + "That unit has no such action now."},
        {"sends a command the game does not know", "cT=mv|pN=1|u=1", notKept + "The game has no command \"mv\"."},
        {"ends her turn", "cT=eT|nId=" + std::to_string(game.bobId), "kept"},
    };
    for (const Step& step : steps)
        EXPECT_EQ(AsyncDuel::send(game.ann, step.text, id), step.answer) << step.what;
    EXPECT_EQ(game.played(), "<c>cT=sT</c><c>" + move + "</c><c>" + guard + "</c><c>cT=eT</c>");
}

TEST_F(AttackTest, APlayerOffTurnCannotHoldAnAsynchronousGame) {
    AsyncDuel game(port, addMember("Annwyn", "a"), addMember("Bodric", "b"), addMember("Mallory", "m"));
    ASSERT_GT(game.id, 0);
    const std::string id = game.idText();
    // Bodric, not on turn, sends one command from a room of his own before Annwyn opens the game.
    ASSERT_GT(game.bob.createGame("Bob's table"), 0);
    EXPECT_NE(AsyncDuel::send(game.bob, "cT=sT", id), "kept");
    EXPECT_NE(AsyncDuel::send(game.bob, "cT=cR", id), "kept");
    // Annwyn is sent to no room of his: she opens the game's own room and plays her turn.
    const Json loaded = game.ann.request("Load Game", {{"gId", game.id}, {"gIndex", 0}});
    EXPECT_EQ(loaded.value("rId", -2), -1);
    ASSERT_GT(game.ann.createGame("Game #" + id), 0) << game.ann.lastError;
    EXPECT_EQ(AsyncDuel::send(game.ann, "cT=sT", id), "kept");
    EXPECT_EQ(AsyncDuel::send(game.ann, "cT=eT|nId=" + std::to_string(game.bobId), id), "kept");
}

TEST_F(AttackTest, ResultsCountOnlyForABattlePlayedToItsEndWithItsOwnFigures) {
    const int annId = addMember("Annwyn", "a"), bobId = addMember("Bodric", "b");
    addMember("Mallory", "m");
    // A ranked live game reported won the moment the other member sat down.
    {
        Raw ann(port), bob(port);
        ann.member("Annwyn", "a");
        bob.member("Bodric", "b");
        const int room = ann.createGame("At once");
        ASSERT_TRUE(bob.join(room));
        const Json created =
            ann.request("CreateGameRecord", playableStart({{"Annwyn", annId, {}}, {"Bodric", bobId, {}}}));
        ASSERT_EQ(created.value("error", "?"), "");
        ann.setRoomVars(room, Json::array({Json::array({"gameStatus", 2})}));
        ann.forget();
        EXPECT_NE(ann.request("RecordGameStats", report(created["id"], annId, bobId)).value("error", ""), "");
        ann.socket.send({{"t", "leaveRoom"}, {"roomId", room}});
        bob.socket.send({{"t", "leaveRoom"}, {"roomId", room}});
    }
    // An asynchronous game reported won right after the invitation was accepted.
    {
        AsyncDuel game(port, annId, bobId, 0);
        ASSERT_GT(game.id, 0);
        ASSERT_GT(game.ann.createGame("Game #" + game.idText()), 0);
        EXPECT_NE(game.ann.request("RecordGameStats", report(game.id, annId, bobId)).value("error", ""), "");
    }
    EXPECT_EQ(losses(bobId), 0);
    // A battle that did end, reported with counters no battle produces.
    Raw ann(port), bob(port);
    const std::array<int, 3> party = partyOf(ann.member("Annwyn", "a"));
    bob.member("Bodric", "b");
    const int room = ann.createGame("Short");
    ASSERT_TRUE(bob.join(room));
    const Json created =
        ann.request("CreateGameRecord",
                    playableStart({{"Annwyn", annId, party}, {"Bodric", bobId, std::array<int, 3>{}}}));
    const int id = created.value("id", -1);
    ASSERT_GT(id, 0);
    bob.forget();
    ann.cmd("#E", "cT=sT", std::to_string(id));
    ASSERT_TRUE(bob.cmdText("cT=sT"));
    bob.cmd("#E", "cT=sP|playerId=1", std::to_string(id));  // Bodric gives up
    ASSERT_TRUE(ann.cmdText("cT=sP"));
    ann.setRoomVars(room, Json::array({Json::array({"statsRecorded", "Annwyn"})}));
    ann.forget();
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    Json forged = report(id, annId, bobId);
    forged["players"][0]["vE"] = kHuge;
    forged["heroes"] =
        Json::array({{{"id", party[0]}, {"aM", kHuge}, {"dD", kHuge}, {"mD", kHuge}, {"bW", 1}}});
    EXPECT_EQ(ann.request("RecordGameStats", forged).value("error", ""),
              "The results of game #" + std::to_string(id) +
                  " cannot be taken: its heroes' figures are not those of its recorded battle.");
    Json claimed = report(id, annId, bobId);
    claimed["players"][0]["vE"] = kHuge;  // valor is the battle's, whatever the report says
    EXPECT_EQ(ann.request("RecordGameStats", claimed).value("error", "?"), "");
    const auto hero = storage->heroStats(party[0]);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->battlesFought, 1);
    EXPECT_EQ(hero->counters.attacks, 0);
    EXPECT_EQ(hero->counters.damageDealt, 0);
    const auto stats = storage->playerStats(annId);
    ASSERT_TRUE(stats);
    EXPECT_LT(stats->valor, 1000);
    EXPECT_EQ(stats->overall.wins, 1);
    EXPECT_EQ(losses(bobId), 1);
}

TEST_F(AttackTest, PlayerRecordsNameMembersAsTheirAccountsDo) {
    const int annId = addMember("Annwyn", "a"), bobId = addMember("Bodric", "b"),
              malloryId = addMember("Mallory", "m");
    Raw mallory(port), guest(port);
    mallory.member("Mallory", "m");
    guest.guest();
    struct Case {
        const char* what;
        Raw* who;
        const char* request;
        std::vector<std::pair<std::string, int>> players;
    };
    const std::vector<Case> cases = {
        {"the inviter as another member",
         &mallory,
         "CreateCustomAsync",
         {{"Annwyn", malloryId}, {"Bodric", bobId}}},
        {"the invitee under another name",
         &mallory,
         "CreateCustomAsync",
         {{"Mallory", malloryId}, {"Annwyn", bobId}}},
        {"the inviter as markup",
         &mallory,
         "CreateCustomAsync",
         {{"<b>Mallory</b>", malloryId}, {"Bodric", bobId}}},
        {"a live game's member by another name",
         &mallory,
         "CreateGameRecord",
         {{"Mallory", malloryId}, {"Annwyn", bobId}}},
        {"a guest named as a member", &guest, "CreateGameRecord", {{"", 0}, {"Annwyn", 0}}},
    };
    ASSERT_GT(mallory.createGame("Mine"), 0);
    ASSERT_GT(guest.createGame("Guest's"), 0);
    for (const Case& c : cases) {
        auto players = c.players;
        if (players[0].first.empty()) players[0].first = c.who->name;
        EXPECT_NE(c.who->request(c.request, startRecord(players)).value("error", ""), "") << c.what;
    }
    // Nothing reached the game lists of those it names.
    Raw bob(port);
    bob.member("Bodric", "b");
    EXPECT_TRUE(
        bob.request("Game List", {{"vxId", bobId}, {"LL", 1}}).value("gameList", Json::array()).empty());
    EXPECT_EQ(mallory.request("CreateCustomAsync", startRecord({{"Mallory", malloryId}, {"Bodric", bobId}}))
                  .value("error", "?"),
              "");
    EXPECT_EQ(bob.request("Game List", {{"vxId", bobId}, {"LL", 1}}).value("gameList", Json::array()).size(),
              1u);
    (void)annId;
}

TEST_F(AttackTest, MapNamesFollowTheRuleOfMemberNames) {
    addMember("Mapper", "p");
    Raw mapper(port);
    ASSERT_EQ(mapper.member("Mapper", "p").value("error", "?"), "");
    const VX_BuiltInMapData& solace = VX_BuiltInMapData::all().front();
    auto save = [&](const std::string& name) {
        const Json item{
            {"id", -1},     {"name", name},    {"layout", solace.layout}, {"tileset", solace.tileset},
            {"teams", "0"}, {"maxPlayers", 2}, {"description", "A map."}};
        return mapper.request("Map", {{"op", "saveNew"}, {"mapIndex", 0}, {"mapItem", item}})
            .value("error", "?");
    };
    for (const std::string unclear : {"Moor\xe2\x80\xae"
                                      "dlo",  // a right-to-left override
                                      "Mo\xe2\x80\x8b"
                                      "or",                  // a zero-width space
                                      "Moor\x07", "Mo\tor",  // control characters
                                      "M\xd0\xbe"
                                      "or"})  // a Cyrillic "о" among Latin letters
        EXPECT_EQ(save(unclear),
                  "A map name may not hold invisible or control characters, direction marks, letters "
                  "of several alphabets, spaces at its ends or two spaces in a row.")
            << unclear;
    EXPECT_EQ(save("Moor of Ash"), "");
    EXPECT_EQ(storage->maps(storage->accountByName("Mapper")->id).size(), 1u);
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

TEST_F(AttackTest, AnAvatarNamesArtTheGameDraws) {
    addMember("Painter", "p");
    Raw painter(port);
    ASSERT_EQ(painter.member("Painter", "p").value("error", "?"), "");
    auto choose = [&](const std::string& avatar) {
        return painter.request("Account Change", {{"op", "Avatar"}, {"avatar", avatar}}).value("error", "?");
    };
    for (const std::string unknown :
         {"nothingDrawn_Profile-0x112233.jpg", "warrior-0x112233.jpg", "a-0x000000.jpg"})
        EXPECT_EQ(choose(unknown), "That avatar is not one the game offers.") << unknown;
    EXPECT_EQ(choose("ironGolem_Profile-0x336699.jpg"), "");
    EXPECT_EQ(choose("randomHero_Profile-0x000000.jpg"), "");
    EXPECT_EQ(storage->playerStats(storage->accountByName("Painter")->id)->avatar,
              "randomHero_Profile-0x000000.jpg");
}

TEST_F(AttackTest, WrongOldPasswordsBackOffAsLoginsDo) {
    addMember("Victim", "secret");
    Raw session(port);
    ASSERT_EQ(session.member("Victim", "secret").value("error", "?"), "");
    auto change = [&](const std::string& old) {
        return session
            .request("Account Change",
                     {{"op", "Password"},
                      {"oldPassword", platform::SHA1::getHashedPassword("Victim", old)},
                      {"newPassword", platform::SHA1::getHashedPassword("Victim", "fresh")}})
            .value("error", "?");
    };
    HeldServerClock clock;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(change("guess" + std::to_string(i)), "Your old password is not correct.");
    EXPECT_EQ(change("secret"), "Too many wrong passwords. Try again in 1 seconds.");
    // The guesses count for the account's logins too.
    Raw elsewhere(port, "127.0.0.2");
    EXPECT_EQ(elsewhere.member("Victim", "secret").value("error", "").rfind("Too many failed logins.", 0),
              0u);
    clock.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(change("guess3"), "Your old password is not correct.");
    clock.advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(change("secret"), "Too many wrong passwords. Try again in 1 seconds.");
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(change("secret"), "");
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
        ASSERT_EQ(m->value("t", ""), "roomList") << m->dump() << " after " << lists;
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
    EXPECT_TRUE(flood.closedWithin(kWaitMs));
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
            auto text = bob.cmdText("cT=uA");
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

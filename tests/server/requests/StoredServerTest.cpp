// Scripted sessions of several clients against a server on loopback that keeps its accounts,
// games and statistics in its database file.
#include "../ServerTestKit.hpp"

#include "core/VX_BuiltInMapData.hpp"

using namespace vxtest;
using Json = nlohmann::json;

namespace {

// Plays whole client sessions over the wire against a running server and checks the replies field
// by field. Each test first gets its accounts, mostly through registerAndLogin, then sends
// extension requests with the object that startRecord or duelReport builds. Account, game and map
// ids come out of earlier replies and go into later requests, so the steps of a test cannot be
// reordered. Waiting for a reply or a relayed command is also how a test knows that the server has
// handled the step before it.
class StoredServerTest : public ServerFixture {
protected:
    // Stops the server and starts it again on the same database file.
    void restart() { startServer(testConfig()); }

    // The reply is matched by the command it was sent with, so an answer under another name has to
    // be awaited by hand. A missing reply marks the test as failed but does not stop it: the
    // caller gets an empty object, on which value("error", "?") gives "?" and so differs from the
    // "" of success.
    Json request(TestClient& c, const std::string& cmd, const Json& params) {
        c.client.sendExtensionMessage("DEDedodi", cmd, params);
        auto reply = c.nextReply(cmd);
        EXPECT_TRUE(reply) << cmd;
        return reply ? reply->object : Json::object();
    }

    // Registration the way the client does it: a guest login, the room "Registration", the request,
    // a logout, and a login with the name and password of the reply.
    Json registerAndLogin(TestClient& c, const std::string& name, const std::string& password) {
        // The default "?" tells a reply without an error field from one whose error is empty; only
        // the second is a success.
        EXPECT_EQ(c.guest(port).value("error", "?"), "");
        c.client.joinRoom("Registration");
        // Waiting for the join event makes sure the registration is sent from inside the room.
        c.next(ServerEventType::JoinRoom);
        // The hash is made from the name and the password together, so the same password under
        // another name gives another value.
        Json reply = request(c, "Registration", {{"userName", name},
                                                 {"password", platform::SHA1::getHashedPassword(name, password)},
                                                 {"email", name + "@example.org"},
                                                 {"portal", "3"},
                                                 {"receiveNewsletter", 1}});
        EXPECT_EQ(reply.value("error", "?"), "") << reply.dump();
        // The server answers with a password value other than the hash that was sent. The login
        // below has to use the one from the reply.
        EXPECT_NE(reply.value("password", ""), platform::SHA1::getHashedPassword(name, password));
        c.client.logout();
        c.next(ServerEventType::Logout);
        c.client.login("Vexmoor", reply.value("userName", "") + ":1.8.7,#3", reply.value("password", ""));
        auto login = c.nextReply("Login");
        // Without a login reply the result is a null Json, not an empty object as in request.
        // Calling value() on null throws, so the test ends there instead of running on with a
        // useless id.
        return login ? login->object : Json{};
    }

};

// Builds the game object for CreateGameRecord, CreateCustomAsync and MatchMake. The position in
// the list gives each player its team and is also the index used in turnOrder. A negative id marks
// a computer player: {"Annwyn", 7}, {"Computer 1", -1} gives
// "n:Annwyn;iB:0;...t:0;...vxId:7,n:Computer 1;iB:1;...t:1;...vxId:0". Names go in unescaped, so
// they must not hold a comma, semicolon or colon.
Json startRecord(const std::vector<std::pair<std::string, int>>& players, const std::string& turnOrder) {
    std::string list;
    int team = 0;
    for (const auto& [name, vxId] : players) {
        if (!list.empty()) list += ",";
        list += "n:" + name + ";iB:" + (vxId < 0 ? "1" : "0") + ";sZ:0;t:" + std::to_string(team++) +
                ";c:0;vxCId:1;g1CId:5;g2CId:6;vxHId:0;g1HId:0;g2HId:0;vxId:" + std::to_string(std::max(vxId, 0));
    }
    // A battle the rules can play: the map Solace whole and every card of the deck.
    const VX_BuiltInMapData& solace = VX_BuiltInMapData::all().front();
    // Gives "0,1,2" and so on up to "49". The order is fixed, so every record starts from the same
    // deck.
    std::string deck;
    for (int i = 0; i < 50; ++i) deck += (i ? "," : "") + std::to_string(i);
    // Layout, tileset, name and id are all taken from the same built-in map and have to stay
    // together, so that the record describes one real map.
    return Json{{"cT", "sG"}, {"v", "1.8.7"}, {"sZ", 0},  {"tT", 0},    {"dE", 1},   {"r", "1"},
                {"o", 1},     {"t", 0},       {"hS", 2},  {"mL", solace.layout}, {"mT", solace.tileset},
                {"mP", 2},    {"mN", solace.name}, {"mId", solace.id}, {"pS", list}, {"rTO", turnOrder},
                {"sS", deck}, {"sT", "0"}};
}

// Builds the result of a two-player game in which the rating change is 16 either way: from 1000
// the winner goes to 1016 and the loser to 984. winnerFirst changes only the order of the two
// entries. A false claim that the second player won passes false, which keeps the players in the
// order of the record and leaves the winner as the only untrue part.
Json duelReport(int gameId, int winnerId, int loserId, bool winnerFirst = true) {
    const Json winner{{"vxId", winnerId}, {"gR", 1}, {"rU", 16}, {"gTRU", 16}, {"bID", 0}, {"vE", 2}};
    const Json loser{{"vxId", loserId}, {"gR", 0}, {"rU", -16}, {"gTRU", -16}, {"bID", 0}, {"vE", 0}};
    // Json{winner, loser} becomes an array because its elements are objects; only a list made up
    // of pairs that start with a string would become an object.
    return Json{{"gId", gameId}, {"d", 60}, {"players", winnerFirst ? Json{winner, loser} : Json{loser, winner}},
                {"heroes", Json::array()}};
}

TEST_F(StoredServerTest, RegistrationLeadsToAMemberLogin) {
    TestClient ann;
    Json login = registerAndLogin(ann, "Annwyn", "pass word");
    // An ASSERT, because the fields checked below mean nothing after a failed login.
    ASSERT_EQ(login.value("error", "?"), "");
    EXPECT_GT(login["vxId"].get<int>(), 0);
    EXPECT_EQ(login["lastLogin"], 0);  // "Registration Successful"
    EXPECT_EQ(login["heroesList"].size(), 13u);  // one hero of every class
    EXPECT_EQ(login["mapSlots"], 10);
    EXPECT_EQ(login["defaultMapList"].size(), 14u);
    EXPECT_EQ(login["emailAddress"], "Annwyn@example.org");

    TestClient again;
    // The lower-case name has to find the account registered as "Annwyn".
    Json second = again.member(port, "annwyn", "pass word");
    EXPECT_EQ(second.value("error", "?"), "");
    // Zero marks the very first login, so a later one must show something else.
    EXPECT_NE(second["lastLogin"], 0);
}

// The account is made directly by addMember, without the Registration request, and still has to
// come with the same 13 heroes and 10 map slots as a registered one.
TEST_F(StoredServerTest, OperatorMadeMemberHasARosterAndMapSlots) {
    ASSERT_GT(addMember("Keeper", "pass"), 0);
    TestClient keeper;
    Json login = keeper.member(port, "Keeper", "pass");
    ASSERT_EQ(login.value("error", "?"), "");
    EXPECT_EQ(login["heroesList"].size(), 13u);
    EXPECT_EQ(login["mapSlots"], 10);
}

TEST_F(StoredServerTest, AStalePasswordNoLongerLogsIn) {
    TestClient ann;
    Json login = registerAndLogin(ann, "Annwyn", "old one");
    int id = login["vxId"];
    // Both passwords travel as hashes made with the account name, the same way as in the
    // registration.
    Json r = request(ann, "Account Change", {{"vxId", id},
                                             {"op", "Password"},
                                             {"oldPassword", platform::SHA1::getHashedPassword("Annwyn", "old one")},
                                             {"newPassword", platform::SHA1::getHashedPassword("Annwyn", "new one")}});
    EXPECT_EQ(r["error"], "");
    TestClient stale, fresh;
    // The defaults of the two checks differ on purpose. Here a missing error field reads as "" and
    // fails the test, since a refusal is expected; in the next line it reads as "?" and fails too,
    // since success is expected.
    EXPECT_NE(stale.member(port, "Annwyn", "old one").value("error", ""), "");
    EXPECT_EQ(fresh.member(port, "Annwyn", "new one").value("error", "?"), "");
}

// The record id holds this test together: CreateGameRecord returns it, each battle command carries
// it as its third string, and Load Game and RecordGameStats name it. Ann is first in the record
// and Bodric second, so playerId=1 in the surrender means Bodric.
TEST_F(StoredServerTest, RecordedLiveGameFromStartToStats) {
    TestClient ann, bob, eve;
    int annId = registerAndLogin(ann, "Annwyn", "a")["vxId"];
    int bobId = registerAndLogin(bob, "Bodric", "b")["vxId"];
    registerAndLogin(eve, "Evander", "e");

    int room = ann.createGame("Duel");
    ASSERT_GT(room, 0);
    ASSERT_TRUE(bob.join(room));
    Json created = request(ann, "CreateGameRecord", startRecord({{"Annwyn", annId}, {"Bodric", bobId}}, "0,1"));
    ASSERT_EQ(created["error"], "");
    int gameId = created["id"];

    // Battle commands travel with the record id and are kept; the receiver sees them as usual.
    ann.client.sendExtensionMessage("DEDedodi", "cmd",
                                    std::vector<std::string>{"#E", "cT=sT", std::to_string(gameId)});
    // Once Bodric has the relayed command, the server has dealt with it, and the next one cannot
    // overtake it in the log.
    ASSERT_TRUE(bob.nextCmd("cT=sT"));
    ann.client.sendExtensionMessage("DEDedodi", "cmd",
                                    std::vector<std::string>{"#E", "cT=eT|lC=2|nId=" + std::to_string(bobId),
                                                             std::to_string(gameId)});
    ASSERT_TRUE(bob.nextCmd("cT=eT"));

    // A spectator's battle command is neither relayed nor kept, even from a member.
    ASSERT_TRUE(eve.join(room, true));
    eve.client.sendExtensionMessage("DEDedodi", "cmd", std::vector<std::string>{"#E", "cT=uA|x=9", std::to_string(gameId)});
    auto dropped = eve.nextCmd("Error");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->strings.at(2), "Spectators cannot send battle commands.");
    // rfind with position 0 is a test for a prefix. The check waits for a while because a relay
    // that must not happen can only be shown by silence.
    EXPECT_TRUE(bob.quietFor([](const ServerEvent& e) {
        return e.type == ServerEventType::ExtensionResponse && e.stringForm && !e.strings.empty() &&
               e.strings[0].rfind("cT=uA|x=9", 0) == 0;
    }));

    // Evander watches the room but is not a player of the record. The reply must hold an error and
    // must not carry the command log next to it.
    Json refused = request(eve, "Load Game", {{"gId", gameId}, {"gIndex", 0}});
    EXPECT_NE(refused["error"], "");
    EXPECT_FALSE(refused.contains("cL"));
    Json loaded = request(bob, "Load Game", {{"gId", gameId}, {"gIndex", 0}});
    ASSERT_EQ(loaded["error"], "");
    // The log keeps less than was sent: "cT=eT|lC=2|nId=..." went out with its count and next
    // player, yet is expected as plain "cT=eT". The two commands must also stand next to each
    // other, in the order they were played.
    EXPECT_NE(loaded["cL"].get<std::string>().find("<c>cT=sT</c><c>cT=eT</c>"), std::string::npos);
    EXPECT_EQ(loaded["cL"].get<std::string>().find("x=9"), std::string::npos);

    Json report{{"gId", gameId},
                {"d", 120},
                {"players",
                 {{{"vxId", annId}, {"uId", 1}, {"gR", 1}, {"rU", 16}, {"gTRU", 16}, {"bID", 0}, {"vE", 2}},
                  {{"vxId", bobId}, {"uId", 2}, {"gR", 0}, {"rU", -16}, {"gTRU", -16}, {"bID", 0}, {"vE", 0}}}},
                {"heroes", Json::array()}};
    // Bodric gives up, for himself: the recorded battle is over.
    bob.client.sendExtensionMessage("DEDedodi", "cmd",
                                    std::vector<std::string>{"#E", "cT=sP|lC=3|playerId=1", std::to_string(gameId)});
    // The surrender has to reach the server before the report, since results are taken only from a
    // battle that has ended. Its relay to Ann shows that it did.
    ASSERT_TRUE(ann.nextCmd("cT=sP"));
    // The results are taken once the battle has ended in the room: the winner names itself.
    ann.client.setRoomVariables({{"statsRecorded", "Annwyn"}});
    // The room variable must be in place before the report is sent.
    ann.next(ServerEventType::RoomVariablesUpdate);
    EXPECT_EQ(request(ann, "RecordGameStats", report)["error"], "");
    EXPECT_NE(request(bob, "RecordGameStats", report)["error"], "");  // a second report

    // The rating starts at 1000, and the report adds 16. Evander asks, which shows that a member
    // can read the statistics of a player who is not himself.
    Json stats = request(eve, "Game Stats", {{"vxId", annId}, {"op", "Player"}, {"loadTo", "prompt"}});
    EXPECT_EQ(stats["stats"]["duelRating"], 1016);
    Json board = request(eve, "Leaderboard", {{"boardType", "player"}, {"gameType", "duel"}, {"pageNum", 1},
                                              {"itemsPerPage", 15}, {"memberName", ""}});
    // With 1016 points Annwyn is ahead of everyone else in this database, so the first row must be
    // hers.
    EXPECT_EQ(board["leaderboard"][0]["pName"], "Annwyn");
}

// A seated player who is not the host cannot make the server take a result the battle did not
// have: the server plays the recorded commands again and takes only what their battle ended with.
TEST_F(StoredServerTest, ARankedResultStandsOnlyOnItsRecordedBattle) {
    TestClient ann, bob, eve;
    int annId = registerAndLogin(ann, "Annwyn", "a")["vxId"];
    int bobId = registerAndLogin(bob, "Bodric", "b")["vxId"];
    registerAndLogin(eve, "Evander", "e");
    int room = ann.createGame("Duel");
    ASSERT_GT(room, 0);
    ASSERT_TRUE(bob.join(room));
    Json created = request(ann, "CreateGameRecord", startRecord({{"Annwyn", annId}, {"Bodric", bobId}}, "0,1"));
    ASSERT_EQ(created["error"], "");
    const int gameId = created["id"];
    const std::string game = std::to_string(gameId);
    // Evander, who is not in this game, does the asking, so the two players' own exchanges stay
    // free of these requests.
    auto statsOf = [&](int id) { return request(eve, "Game Stats", {{"vxId", id}, {"op", "Player"}, {"loadTo", "prompt"}})["stats"]; };

    // At once, with no command played: Bodric names himself and reports his own win.
    bob.client.setRoomVariables({{"statsRecorded", "Bodric"}});
    ASSERT_TRUE(bob.next(ServerEventType::RoomVariablesUpdate));
    // The last argument keeps Annwyn first, as in the record. The refusal comes from the replay:
    // no command was kept yet, so it does not reach an end.
    EXPECT_EQ(request(bob, "RecordGameStats", duelReport(gameId, bobId, annId, false))["error"],
              "The results of game #" + game + " cannot be taken: its recorded commands do not play the battle to its end.");

    // Nor can he give up or drop Annwyn in her place: neither is relayed nor kept.
    const std::vector<std::pair<std::string, std::string>> forged = {
        {"cT=sP|lC=1|playerId=0", "A player can surrender only for itself."},
        {"cT=dP|lC=1|id=0|uD=1", "A player who is still in the game cannot be dropped."},
        {"cT=sP|lC=1|playerId=7", "That player is not in the game."},
    };
    // playerId and id are positions in the record: 0 is Annwyn, 1 is Bodric himself, and 7 is
    // nobody in a game of two. Each line therefore meets a different rule, and the sender is told
    // which one in the third string of the error.
    for (const auto& [text, refusal] : forged) {
        bob.client.sendExtensionMessage("DEDedodi", "cmd", std::vector<std::string>{"#E", text, game});
        auto error = bob.nextCmd("Error");
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->strings.at(2), refusal) << text;
    }
    // The round trip after them: a command that is relayed, and nothing forged before it.
    bob.client.sendExtensionMessage("DEDedodi", "cmd", std::vector<std::string>{"#E", "cT=sT|lC=1"});
    // The short prefix accepts whichever battle command comes first. A forged one that had been
    // relayed would arrive ahead of this one and fail the comparison below.
    auto next = ann.nextCmd("cT=");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->strings.at(0), "cT=sT|lC=1");
    EXPECT_EQ(request(bob, "RecordGameStats", duelReport(gameId, bobId, annId, false))["error"],
              "The results of game #" + game + " cannot be taken: its recorded commands do not play the battle to its end.");
    // Two refused reports must leave no trace: both ratings are still at the starting 1000.
    Json stats = statsOf(annId);
    EXPECT_EQ(stats["rating"], 1000);
    EXPECT_EQ(stats["losses"], 0);
    EXPECT_EQ(statsOf(bobId)["rating"], 1000);

    // The battle played to its end: Bodric gives up for himself. His report of his own win is
    // still refused; the true one is taken once.
    bob.client.sendExtensionMessage("DEDedodi", "cmd", std::vector<std::string>{"#E", "cT=sP|lC=1|playerId=1", game});
    ASSERT_TRUE(ann.nextCmd("cT=sP"));
    // The replay now reaches an end, with Bodric as the loser, so his claim is refused for another
    // reason than before: it contradicts the battle instead of lacking one.
    EXPECT_EQ(request(bob, "RecordGameStats", duelReport(gameId, bobId, annId, false))["error"],
              "The results of game #" + game + " cannot be taken: they are not those of its recorded battle.");
    // The variable still holds "Bodric" from his first attempt and has to name the real winner
    // before her report.
    ann.client.setRoomVariables({{"statsRecorded", "Annwyn"}});
    ASSERT_TRUE(ann.next(ServerEventType::RoomVariablesUpdate));
    EXPECT_EQ(request(ann, "RecordGameStats", duelReport(gameId, annId, bobId))["error"], "");
    // The very report that was just taken is refused when it comes again, even from the other
    // player, so no rating is changed twice.
    EXPECT_EQ(request(bob, "RecordGameStats", duelReport(gameId, annId, bobId))["error"],
              "The results of game #" + game + " were already recorded.");
    // The 16 points count once: 1000 + 16 = 1016 for Annwyn and 1000 - 16 = 984 for Bodric.
    stats = statsOf(annId);
    EXPECT_EQ(stats["rating"], 1016);
    EXPECT_EQ(stats["wins"], 1);
    stats = statsOf(bobId);
    EXPECT_EQ(stats["rating"], 984);
    EXPECT_EQ(stats["losses"], 1);
}

// Bodric is a player of the record, so his name in it is not enough: the command also has to come
// from the room in which that game is being played.
TEST_F(StoredServerTest, ARecordTakesCommandsOnlyFromTheRoomThatPlaysIt) {
    TestClient ann, bob;
    int annId = registerAndLogin(ann, "Annwyn", "a")["vxId"];
    int bobId = registerAndLogin(bob, "Bodric", "b")["vxId"];
    int room = ann.createGame("Duel");
    ASSERT_GT(room, 0);
    ASSERT_TRUE(bob.join(room));
    Json created = request(ann, "CreateGameRecord", startRecord({{"Annwyn", annId}, {"Bodric", bobId}}, "0,1"));
    ASSERT_EQ(created["error"], "");
    const std::string gameId = std::to_string(created["id"].get<int>());
    ann.client.sendExtensionMessage("DEDedodi", "cmd", std::vector<std::string>{"#E", "cT=sT", gameId});
    ASSERT_TRUE(bob.nextCmd("cT=sT"));

    // Bob, seated in a room of his own, cannot write into the game that Ann's room plays.
    ASSERT_GT(bob.createGame("Elsewhere"), 0);
    // The third string still names the game in Ann's room. The marker x=7 makes the command easy
    // to look for in the log afterwards.
    bob.client.sendExtensionMessage("DEDedodi", "cmd", std::vector<std::string>{"#E", "cT=uA|x=7", gameId});
    auto refused = bob.nextCmd("Error");  // and he hears that it was not kept
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->strings.at(2), "The command was not kept in game #" + gameId + ".");

    // The log is read back through Ann to show both sides: her own command was kept, and Bodric's
    // was not.
    Json loaded = request(ann, "Load Game", {{"gId", created["id"]}, {"gIndex", 0}});
    ASSERT_EQ(loaded["error"], "");
    EXPECT_NE(loaded["cL"].get<std::string>().find("<c>cT=sT</c>"), std::string::npos);
    EXPECT_EQ(loaded["cL"].get<std::string>().find("x=7"), std::string::npos);
}

// Every request speaks for the caller's own account and games only: a member outside a game
// cannot load it, answer its invitation, page another's list or take another's place, and
// what the players see afterwards is what they left.
TEST_F(StoredServerTest, AMemberReachesOnlyTheirOwnAccountAndGames) {
    TestClient ann, bob, eve;
    int annId = registerAndLogin(ann, "Annwyn", "a")["vxId"];
    int bobId = registerAndLogin(bob, "Bodric", "b")["vxId"];
    int eveId = registerAndLogin(eve, "Evander", "e")["vxId"];
    Json live = request(ann, "CreateGameRecord", startRecord({{"Annwyn", annId}, {"Bodric", bobId}}, "0,1"));
    ASSERT_EQ(live["error"], "");
    ASSERT_EQ(request(ann, "CreateCustomAsync", startRecord({{"Annwyn", annId}, {"Bodric", bobId}}, "1,0"))["error"], "");
    // The id of the invitation is looked up in the invited player's list, where status -2 marks an
    // invitation that waits for his answer. If there is none, the id stays 0 and the ASSERT stops
    // the test.
    const Json bobsList = request(bob, "Game List", {{"vxId", bobId}, {"LL", 1}});
    int invitation = 0;
    for (const auto& g : bobsList["gameList"])
        if (g["s"] == -2) invitation = g["ID_GAME"];
    ASSERT_GT(invitation, 0);
    // "Computer 1" holds the place of an opponent who is not found yet. With nobody waiting, the
    // answer is matched false and the game stays open as a search, listed with status -1.
    Json search = request(ann, "MatchMake", {{"gameVarObj", startRecord({{"Annwyn", annId}, {"Computer 1", -1}}, "1,0")},
                                             {"vxId", annId}, {"matched", false}});
    ASSERT_EQ(search["matched"], false);
    int searching = 0;
    // Ann's list holds her other games as well, so the search is picked out by its status and not
    // by its position.
    Json annsList = request(ann, "Game List", {{"vxId", annId}, {"LL", 1}});
    for (const auto& g : annsList["gameList"])
        if (g["s"] == -1) searching = g["ID_GAME"];
    ASSERT_GT(searching, 0);

    // One request that Evander sends and that must be refused. The field what only labels a
    // failure; cmd is both the command sent and the name under which the reply is awaited.
    struct Attempt {
        const char* what;
        const char* cmd;
        Json params;
        const char* error;  // empty: any refusal
    };
    // The ids belong to games and accounts that exist, so a refusal depends on who asks and not on
    // an unknown id. The two declines differ only in vxId: with his own id Evander fails because
    // he was not invited, and with Bodric's he fails because the account is not his.
    const std::vector<Attempt> attempts = {
        {"load a game he does not play", "Load Game", {{"gId", live["id"]}, {"gIndex", 0}}, ""},
        {"open an invitation he did not get", "LoadInvite", {{"gId", invitation}}, ""},
        {"decline an invitation he did not get", "GameInviteReply",
         {{"gId", invitation}, {"vxId", eveId}, {"accept", 0}, {"vxHId", 0}, {"g1HId", 0}, {"g2HId", 0}}, ""},
        {"decline it in the invitee's name", "GameInviteReply",
         {{"gId", invitation}, {"vxId", bobId}, {"accept", 0}, {"vxHId", 0}, {"g1HId", 0}, {"g2HId", 0}},
         "That account is not yours."},
        {"page another member's games", "Game List", {{"vxId", annId}, {"LL", 1}}, "That account is not yours."},
        {"search in another member's name", "MatchMake",
         {{"gameVarObj", startRecord({{"Annwyn", annId}, {"Computer 1", -1}}, "1,0")}, {"vxId", annId}, {"matched", false}},
         "That account is not yours."},
        {"take the waiting place with another member's record", "MatchMake",
         {{"gameVarObj", startRecord({{"Annwyn", annId}, {"Bodric", bobId}}, "1,0")},
          {"vxId", eveId}, {"matched", true}, {"gId", searching}}, ""},
        {"record a game he does not play", "CreateGameRecord", startRecord({{"Annwyn", annId}, {"Bodric", bobId}}, "0,1"), ""},
        {"read another member's friends", "Get Friends", {{"vxId", annId}}, "That account is not yours."},
    };
    for (const Attempt& a : attempts) {
        eve.client.sendExtensionMessage("DEDedodi", a.cmd, a.params);
        auto reply = eve.nextReply(a.cmd);
        ASSERT_TRUE(reply) << a.what;
        // A reply without an error field reads as "" here and fails the next check, so silence
        // about the outcome does not count as a refusal.
        const std::string error = reply->object.value("error", "");
        EXPECT_NE(error, "") << a.what << ": " << reply->object.dump();
        // Tests the first character of the text: an empty one means that the wording is left open.
        if (*a.error) {
            EXPECT_EQ(error, a.error) << a.what;
        }
        EXPECT_FALSE(reply->object.contains("cL")) << a.what;
    }

    // The players find their games as they left them: the invitation still waits for Bodric,
    // Annwyn still searches, and Bodric's own answer is taken.
    auto entryOf = [&](TestClient& c, int id, int gameId) {
        // Reads one page of the player's list. If the game is not on it, the result is an empty
        // object, and value("s", 0) then gives 0, which matches none of the states expected below.
        Json page = request(c, "Game List", {{"vxId", id}, {"LL", 1}});
        for (const auto& g : page["gameList"])
            if (g["ID_GAME"] == gameId) return g;
        return Json::object();
    };
    const Json stillInvited = entryOf(bob, bobId, invitation);
    EXPECT_EQ(stillInvited.value("s", 0), -2);
    EXPECT_EQ(stillInvited.value("mA", 0), -1);
    EXPECT_EQ(entryOf(ann, annId, searching).value("s", 0), -1);
    // Declining needs no heroes, so all three hero ids are 0. Its success shows that Evander's
    // attempts to answer did not use up the invitation.
    EXPECT_EQ(request(bob, "GameInviteReply", {{"gId", invitation}, {"vxId", bobId}, {"accept", 0}, {"vxHId", 0},
                                               {"g1HId", 0}, {"g2HId", 0}})["error"], "");
    // None of the attempts may have left Evander with a game of his own.
    EXPECT_TRUE(request(eve, "Game List", {{"vxId", eveId}, {"LL", 1}})["gameList"].empty());
}

// Matching takes two steps. The first request, with matched false, either starts a search or
// reserves a waiting game and returns its gId; the second, with matched true and that gId, puts
// the player into the game. The test follows whichever client wins.
TEST_F(StoredServerTest, MatchMakingRaceBetweenTwoClients) {
    TestClient ann, bob, cid;
    int annId = registerAndLogin(ann, "Annwyn", "a")["vxId"];
    int bobId = registerAndLogin(bob, "Bodric", "b")["vxId"];
    int cidId = registerAndLogin(cid, "Cidonia", "c")["vxId"];
    auto ask = [](int id, const std::string& name) {
        return Json{{"gameVarObj", startRecord({{name, id}, {"Computer 1", -1}}, "1,0")}, {"vxId", id}, {"matched", false}};
    };
    // Nobody is waiting yet, so Ann gets no match and becomes the one waiting game.
    EXPECT_EQ(request(ann, "MatchMake", ask(annId, "Annwyn"))["matched"], false);
    // Both ask at once for the one waiting game.
    bob.client.sendExtensionMessage("DEDedodi", "MatchMake", ask(bobId, "Bodric"));
    cid.client.sendExtensionMessage("DEDedodi", "MatchMake", ask(cidId, "Cidonia"));
    // The order of these two waits does not matter, because each client receives its own replies.
    auto b = bob.nextReply("MatchMake");
    auto c = cid.nextReply("MatchMake");
    ASSERT_TRUE(b && c);
    // One of the two must be matched and the other not. Equal answers would mean that the single
    // game was given out twice or not at all.
    EXPECT_NE(b->object["matched"], c->object["matched"]);

    TestClient& taker = b->object["matched"] == true ? bob : cid;
    int takerId = b->object["matched"] == true ? bobId : cidId;
    std::string takerName = b->object["matched"] == true ? "Bodric" : "Cidonia";
    int gameId = (b->object["matched"] == true ? b : c)->object["gId"];
    // The record now names the taker where "Computer 1" stood, with Ann still first.
    taker.client.sendExtensionMessage(
        "DEDedodi", "MatchMake",
        Json{{"gameVarObj", startRecord({{"Annwyn", annId}, {takerName, takerId}}, "1,0")},
             {"vxId", takerId},
             {"matched", true},
             {"gId", gameId}});
    // The successful second step is answered as "Load Game" and not as "MatchMake", so the request
    // helper would wait for the wrong name.
    auto load = taker.nextReply("Load Game");
    ASSERT_TRUE(load);
    EXPECT_EQ(load->object["error"], "");
    EXPECT_EQ(load->object["m"], 1);

    // The taker hosts "Game #" and tells the waiting player, who is pushed the room.
    platform::RoomSettings s;
    s.name = "Game #" + std::to_string(gameId);
    s.maxUsers = 8;
    s.maxSpectators = 8;
    s.vars = {{"gameHost", takerName}, {"gameStatus", -1}, {"gId", gameId}};
    taker.client.createRoom(s);
    // Creating a room also joins its creator. The event is kept because the room id in it is
    // compared with the one that Ann is sent.
    auto joined = taker.next(ServerEventType::JoinRoom);
    ASSERT_TRUE(joined);
    // The loaded game's commands from its temporary room are kept.
    taker.client.sendExtensionMessage("DEDedodi", "cmd",
                                      std::vector<std::string>{"#E", "cT=sT", std::to_string(gameId)});
    taker.client.sendExtensionMessage("DEDedodi", "cmd",
                                      std::vector<std::string>{"#E", "cT=eT|nId=" + std::to_string(annId), std::to_string(gameId)});
    request(taker, "Notify Update", {{"vxId", takerId}});  // answered after the commands were taken
    Json annList = request(ann, "Game List", {{"vxId", annId}, {"LL", 1}});
    // The turn has passed to the player named by nId in the last command, so the kept commands
    // have changed the stored game and not only its log.
    EXPECT_EQ(annList["gameList"][0]["wT"], annId);
    EXPECT_EQ(annList["gameList"][0]["aG"], 1);
    taker.client.sendExtensionMessage("DEDedodi", "MatchMade", Json{{"vxId", annId}, {"uId", taker.client.myUserId()}});
    auto made = ann.nextReply("MatchMade");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->object["rId"], joined->room.id);
    // The notice goes to Ann alone: the sender must not get a MatchMade back. Replies in object
    // form are the ones looked at, since string ones carry no cmd field.
    EXPECT_TRUE(taker.quietFor([](const ServerEvent& e) {
        return e.type == ServerEventType::ExtensionResponse && !e.stringForm && e.object.value("cmd", "") == "MatchMade";
    }));
}

TEST_F(StoredServerTest, FriendsAccountAndInvitationRoads) {
    TestClient ann, bob;
    int annId = registerAndLogin(ann, "Annwyn", "a")["vxId"];
    Json bobLogin = registerAndLogin(bob, "Bodric", "b");
    int bobId = bobLogin["vxId"];

    // Friends: a request, its answer, the lists on both sides.
    EXPECT_EQ(request(ann, "Add Friend", {{"n", "bodric"}, {"vxId", annId}, {"fId", -1}})["error"], "");
    // Ann's request named Bodric in lower case and gave -1 for the id she did not know. That it is
    // counted here shows that the name was found.
    EXPECT_EQ(request(bob, "Notify Update", {{"vxId", bobId}})["numFriendInvites"], 1);
    // Status -2 is a request that waits for this side's answer. He accepts with the same command,
    // this time by Ann's id, and the status becomes 1.
    EXPECT_EQ(request(bob, "Get Friends", {{"vxId", bobId}})["friends"][0]["s"], -2);
    EXPECT_EQ(request(bob, "Add Friend", {{"vxId", bobId}, {"fId", annId}})["error"], "");
    EXPECT_EQ(request(ann, "Get Friends", {{"vxId", annId}})["friends"][0]["s"], 1);
    EXPECT_EQ(request(ann, "Get Friends", {{"vxId", bobId}})["error"], "That account is not yours.");

    // Account changes; the new avatar reaches the others in the room without a new login.
    ann.client.joinRoom("Main Lobby");
    ann.next(ServerEventType::JoinRoom);
    bob.client.joinRoom("Main Lobby");
    bob.next(ServerEventType::JoinRoom);
    Json r = request(ann, "Account Change", {{"vxId", annId}, {"op", "Avatar"}, {"avatar", "ironGolem_Profile-0x336699.jpg"}});
    EXPECT_EQ(r["avatar"], "ironGolem_Profile-0x336699.jpg");
    // Other events may come first, so the wait is for a variable update that belongs to Annwyn.
    auto seen = bob.next([&](const ServerEvent& e) {
        return e.type == ServerEventType::UserVariablesUpdate && e.user.name == "Annwyn";
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->user.variable("avatar"), "ironGolem_Profile-0x336699.jpg");
    // The old address has to be given as well; it is the one registerAndLogin made from the name.
    EXPECT_EQ(request(ann, "Account Change", {{"vxId", annId}, {"op", "Email"}, {"emailAddress", "annwyn@new.example"},
                                              {"oldEmailAddress", "Annwyn@example.org"}})["emailAddress"],
              "annwyn@new.example");
    EXPECT_EQ(request(ann, "Account Change", {{"vxId", annId}, {"op", "Notification Settings"}, {"receiveNews", 0},
                                              {"receiveEmailNotifys", 0}})["receiveEmailNotifys"], 0);
    Json stats = request(bob, "Game Stats", {{"vxId", annId}, {"op", "Player"}, {"loadTo", "prompt"}});
    EXPECT_EQ(stats["stats"]["avatar"], "ironGolem_Profile-0x336699.jpg");
    EXPECT_EQ(stats["stats"]["friendStatus"], 1);

    // Stored maps: the four operations, and the lobby's fetch of a layout.
    Json map{{"id", -1}, {"name", "Arena"}, {"layout", std::string(143, 'O')}, {"tileset", 2}, {"teams", "1"},
             {"maxPlayers", 2}, {"description", "Round."}};
    // Both -1 values, the id in the map and the mapIndex, mark a map that is not stored yet.
    Json saved = request(ann, "Map", {{"vxId", annId}, {"op", "saveNew"}, {"mapIndex", -1}, {"mapItem", map}});
    ASSERT_EQ(saved["error"], "");
    // The server has chosen the id. It goes into the local copy so that the next save changes the
    // stored map.
    map["id"] = saved["id"];
    map["name"] = "Arena II";
    EXPECT_EQ(request(ann, "Map", {{"vxId", annId}, {"op", "saveSelected"}, {"mapIndex", 0}, {"mapItem", map}})["error"], "");
    // Only the id is sent, so the new name in the reply must come from what the server stored.
    EXPECT_EQ(request(ann, "Map", {{"vxId", annId}, {"op", "load"}, {"mapIndex", 0}, {"mapItem", {{"id", map["id"]}}}})
                  ["mapItem"]["name"], "Arena II");
    // With mapIndex 5, Ann gets her own stored map while Bodric is refused the same id. With
    // mapIndex 0, he gets the built-in map with id 6.
    EXPECT_EQ(request(ann, "LoadMap", {{"mapIndex", 5}, {"mapItem", {{"id", map["id"]}}}})["mapItem"]["tileset"], 2);
    EXPECT_NE(request(bob, "LoadMap", {{"mapIndex", 5}, {"mapItem", {{"id", map["id"]}}}})["error"], "");
    EXPECT_EQ(request(bob, "LoadMap", {{"mapIndex", 0}, {"mapItem", {{"id", 6}}}})["mapItem"]["name"], "Infernus");
    EXPECT_EQ(request(ann, "Map", {{"vxId", annId}, {"op", "delete"}, {"mapIndex", 0}, {"mapItem", {{"id", map["id"]}}}})
                  ["error"], "");

    // An invitation game: sent, seen, loaded by the invited player and accepted with his heroes.
    EXPECT_EQ(request(ann, "CreateCustomAsync", startRecord({{"Annwyn", annId}, {"Bodric", bobId}}, "1,0"))["error"], "");
    // This is Bodric's only game, so the first entry has to be the invitation.
    Json entry = request(bob, "Game List", {{"vxId", bobId}, {"LL", 1}})["gameList"][0];
    EXPECT_EQ(entry["s"], -2);
    EXPECT_EQ(entry["mA"], -1);
    int gameId = entry["ID_GAME"];
    // An invitation that is not answered yet already counts among the active games.
    EXPECT_EQ(request(bob, "Notify Update", {{"vxId", bobId}})["numActiveGames"], 1);
    Json invite = request(bob, "LoadInvite", {{"gId", gameId}});
    EXPECT_EQ(invite["cL"].get<std::string>().rfind("<c>cT=sG|", 0), 0u);
    const Json& heroes = bobLogin["heroesList"];
    // The hero ids are taken from Bodric's own login reply. Its list of 13 makes the places 0, 5
    // and 6 valid.
    Json answer = request(bob, "GameInviteReply", {{"gId", gameId}, {"vxId", bobId}, {"accept", 1},
                                                   {"vxHId", heroes[0]["id"]}, {"g1HId", heroes[5]["id"]},
                                                   {"g2HId", heroes[6]["id"]}});
    EXPECT_EQ(answer["error"], "");
    EXPECT_EQ(answer["accept"], 1);
    Json loaded = request(bob, "Load Game", {{"gId", gameId}, {"gIndex", 0}});
    ASSERT_EQ(loaded["error"], "");
    // startRecord wrote "vxHId:0" for both players, so finding the chosen id shows that accepting
    // put his hero into the stored start command.
    EXPECT_NE(loaded["cL"].get<std::string>().find("vxHId:" + std::to_string(heroes[0]["id"].get<int>())),
              std::string::npos);

    EXPECT_EQ(request(ann, "Remove Friend", {{"vxId", annId}, {"fId", bobId}})["error"], "");
    // Ann removed the friendship, and it must be gone from Bodric's side too.
    EXPECT_TRUE(request(bob, "Get Friends", {{"vxId", bobId}})["friends"].empty());
}

TEST_F(StoredServerTest, RestartKeepsEverything) {
    int annId = 0, bobId = 0, gameId = 0;
    {
        // These clients live only in this block, so they are gone before the server stops. Only
        // the three ids outlive it.
        TestClient ann, bob;
        annId = registerAndLogin(ann, "Annwyn", "a")["vxId"];
        bobId = registerAndLogin(bob, "Bodric", "b")["vxId"];
        request(ann, "Add Friend", {{"n", "Bodric"}, {"vxId", annId}, {"fId", -1}});
        Json map{{"id", -1}, {"name", "Kept"}, {"layout", std::string(143, 'O')}, {"tileset", 1}, {"teams", "0"},
                 {"maxPlayers", 2}, {"description", ""}};
        EXPECT_EQ(request(ann, "Map", {{"vxId", annId}, {"op", "saveNew"}, {"mapIndex", -1}, {"mapItem", map}})["error"], "");
        // No room is opened for this game; the record alone must be enough for it to be listed
        // after the restart.
        gameId = request(ann, "CreateGameRecord", startRecord({{"Annwyn", annId}, {"Bodric", bobId}}, "0,1"))["id"];
        EXPECT_GT(gameId, 0);
    }
    restart();
    TestClient ann, bob;
    // The login reply itself carries the maps and friends, so no further request is needed to see
    // that they were kept.
    Json login = ann.member(port, "Annwyn", "a");
    ASSERT_EQ(login.value("error", "?"), "");
    EXPECT_EQ(login["mapList"][0]["name"], "Kept");
    EXPECT_EQ(login["friends"][0]["n"], "Bodric");
    Json bobLogin = bob.member(port, "Bodric", "b");
    // The friend request was never answered, and the restart must keep it open: still -2, neither
    // accepted nor lost.
    EXPECT_EQ(bobLogin["friends"][0]["s"], -2);
    Json list = request(bob, "Game List", {{"vxId", bobId}, {"LL", 1}});
    // The exact count also shows that the restart did not add or repeat a game; the entry is read
    // only after that.
    ASSERT_EQ(list["numGames"], 1);
    EXPECT_EQ(list["gameList"][0]["ID_GAME"], gameId);
    EXPECT_EQ(request(bob, "Notify Update", {{"vxId", bobId}})["numFriendInvites"], 1);
}

}  // namespace

// Two vexmoor-server processes of this build on one PostgreSQL database: what one stores, the
// other serves.
#include "LaunchedServer.hpp"
#include "ServerTestKit.hpp"
#include "storage/GameSetup.hpp"
#include "storage/StorageFixture.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <mutex>

using namespace vxtest;
using Json = nlohmann::json;

namespace {

// Builds the parameters that open a game. Players are joined with commas and their fields with
// semicolons, and each gets the next team number in list order. An id of 0 marks a computer
// player: {"Annwyn", 7}, {"Computer 1", 0} gives "n:Annwyn;iB:0;sZ:0;t:0;...;vxId:7,n:Computer
// 1;iB:1;sZ:0;t:1;...;vxId:0". A name containing a comma or semicolon would break this format, as
// nothing is escaped.
Json startRecord(const std::vector<std::pair<std::string, int>>& players) {
    std::string list;
    int team = 0;
    for (const auto& [name, vxId] : players) {
        if (!list.empty()) list += ",";
        list += "n:" + name + ";iB:" + (vxId == 0 ? "1" : "0") + ";sZ:0;t:" + std::to_string(team++) +
                ";c:0;vxCId:1;g1CId:5;g2CId:6;vxHId:0;g1HId:0;g2HId:0;vxId:" + std::to_string(vxId);
    }
    return Json{{"cT", "sG"}, {"v", "1.8.7"}, {"sZ", 0},  {"tT", 0}, {"dE", 1}, {"r", "1"}, {"o", 1},
                {"t", 0},     {"hS", 2},      {"mL", "OO"}, {"mT", 2}, {"mP", 2}, {"mN", "Solace"},
                {"mId", 267}, {"pS", list},   {"rTO", "1,0"}, {"sS", "0,1"}, {"sT", "0"}};
}

// Sends a request and waits for its reply (`answer` when the reply is named otherwise).
Json request(TestClient& client, const std::string& cmd, const Json& params, const std::string& answer = "") {
    client.client.sendExtensionMessage("DEDedodi", cmd, params);
    auto reply = client.nextReply(answer.empty() ? cmd : answer);
    // A missing reply becomes an object with a non-empty "error", so the callers' checks fail with
    // a readable message instead of reading an empty optional.
    return reply ? reply->object : Json{{"error", "(no reply to " + cmd + ")"}};
}

// Starts both servers on one fresh fixture database for each test. Tests talk to the servers as
// clients and use the fixture's own storage connection to prepare accounts and games without going
// through either server.
class TwoServersTest : public ::testing::Test {
protected:
    void SetUp() override {
        VX_REQUIRE_DATABASE(db);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("vx_two_servers_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::string passwordFile = (folder / "db-password").string();
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a server is started to read it. The config file below relies on the same
        // thing.
        std::ofstream(passwordFile) << storage_test::PostgresCluster::kPassword << "\n";
        const std::string config = (folder / "server.json").string();
        // One server takes the address with its password on the command line, the other the
        // address and a password file from its config file.
        std::ofstream(config) << Json{{"passwordHashStrength", "min"},
                                      {"address", "127.0.0.1"},
                                      {"databasePath", db.url(false)},
                                      {"databasePasswordFile", passwordFile}}
                                     .dump();
        // The first server gets the config file as well, since the password hash strength is set
        // only there.
        ASSERT_TRUE(first.start({"--address", "127.0.0.1", "--database", db.url(true), "--config", config}))
            << first.log();
        // The config file names the database; the flag above only overrides it for the first.
        ASSERT_TRUE(second.start({"--config", config})) << second.log();
        storage = db.open();
        // Accounts made here use the minimum hashing cost, in line with the "min" strength in the
        // servers' config, which keeps the set-up quick.
        bridge = std::make_unique<vxserver::StoreBridge>(*storage, server::storage::PasswordHasher::minimumCost());
    }
    void TearDown() override {
        // Both servers are stopped before the folder with their config and password file goes. The
        // error code overload keeps a failed removal from throwing out of the teardown.
        first.stop();
        second.stop();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Creates a member directly in the shared database, so both servers can log it in. The
    // password is hashed together with the name first, the same form the registration test sends.
    // Returns 0 on failure, which startRecord would take for a computer player, so a test should
    // check the id before using it.
    int addMember(const std::string& name, const std::string& password) {
        return bridge->createAccount(name, platform::SHA1::getHashedPassword(name, password),
                                     vxserver::AccountRole::Member)
            .value_or(0);
    }

    // Members are destroyed in reverse order: the bridge goes before the storage it was built on,
    // and the database outlives the servers and the connection that use it.
    storage_test::TestDatabase db{storage_test::StoreKind::Postgres};
    std::filesystem::path folder;
    LaunchedServer first, second;
    std::unique_ptr<server::storage::Storage> storage;  // the test's own connection, for set-up
    std::unique_ptr<vxserver::StoreBridge> bridge;
};

TEST_F(TwoServersTest, BothServeOneDatabaseAndNeitherLogsItsPassword) {
    for (LaunchedServer* server : {&first, &second}) {
        const std::string log = server->log();
        // The '@' right after the user name shows that the address is logged without a password.
        // The second check then looks for the password anywhere else in the log, whether it came
        // by command line or by file.
        EXPECT_NE(log.find("database postgresql://vx_test@127.0.0.1:"), std::string::npos) << log;
        EXPECT_EQ(log.find(storage_test::PostgresCluster::kPassword), std::string::npos) << log;
    }
}

TEST_F(TwoServersTest, AMemberRegisteredThroughOneLogsInThroughTheOther) {
    TestClient newcomer;
    newcomer.guest(first.port);
    newcomer.client.joinRoom("Registration");
    ASSERT_TRUE(newcomer.next(ServerEventType::JoinRoom));
    Json registered = request(newcomer, "Registration",
                              Json{{"userName", "Newcomer"},
                                   {"password", platform::SHA1::getHashedPassword("Newcomer", "pw12")},
                                   {"email", "new@example.org"},
                                   {"portal", 3},
                                   {"receiveNewsletter", 0}});
    ASSERT_EQ(registered["error"], "") << registered.dump();

    TestClient elsewhere;
    // The second server was already running when the account was made, so this login works only if
    // it looks the account up in the database rather than in something read at its start.
    Json login = elsewhere.member(second.port, "Newcomer", "pw12");
    ASSERT_EQ(login.value("error", "?"), "") << login.dump();
    EXPECT_EQ(login["name"], "Newcomer");
    // The same name is taken on both: the other server refuses it too.
    TestClient late;
    late.guest(second.port);
    late.client.joinRoom("Registration");
    ASSERT_TRUE(late.next(ServerEventType::JoinRoom));
    // The name differs from the stored one only in case, so the refusal also covers names compared
    // without regard to case. The hash is made from the same spelling that is sent.
    Json again = request(late, "Registration",
                         Json{{"userName", "NEWCOMER"},
                              {"password", platform::SHA1::getHashedPassword("NEWCOMER", "x")},
                              {"email", "late@example.org"},
                              {"portal", 3},
                              {"receiveNewsletter", 0}});
    EXPECT_NE(again["error"], "") << again.dump();
}

TEST_F(TwoServersTest, AGameRecordedOnOneLoadsOnTheOther) {
    const int annId = addMember("Annwyn", "a"), bobId = addMember("Bodric", "b");
    ASSERT_GT(annId, 0);
    TestClient ann, bob;
    ASSERT_EQ(ann.member(first.port, "Annwyn", "a").value("error", "?"), "");
    ASSERT_EQ(bob.member(first.port, "Bodric", "b").value("error", "?"), "");
    const int room = ann.createGame("Across");
    ASSERT_GT(room, 0);
    ASSERT_TRUE(bob.join(room));
    Json created = request(ann, "CreateGameRecord", startRecord({{"Annwyn", annId}, {"Bodric", bobId}}));
    ASSERT_TRUE(created.contains("id")) << created.dump();
    const std::string id = std::to_string(created["id"].get<int>());
    // Each command carries the record id as its third string, which ties it to the game created
    // above.
    for (int i = 0; i < 3; ++i)
        ann.client.sendExtensionMessage("DEDedodi", "cmd",
                                        std::vector<std::string>{"#E", "cT=uA|i=" + std::to_string(i), id});
    // Relayed means kept: the server appends before it relays.
    ASSERT_TRUE(bob.nextCmd("cT=uA|i=2"));

    TestClient bobElsewhere;
    ASSERT_EQ(bobElsewhere.member(second.port, "Bodric", "b").value("error", "?"), "");
    // Bodric is still logged in on the first server while loading here, and the game has not been
    // ended.
    Json loaded = request(bobElsewhere, "Load Game", Json{{"gId", created["id"]}});
    ASSERT_EQ(loaded["error"], "") << loaded.dump();
    const std::string list = loaded["cL"];
    // A reverse search limited to position 0 is a "starts with" test: the start record must be the
    // first stored command.
    EXPECT_EQ(list.rfind("<c>cT=sG|", 0), 0u) << list;
    // Searching for the three commands as one piece checks their order and that nothing is
    // missing, doubled or slipped in between.
    EXPECT_NE(list.find("<c>cT=uA|i=0</c><c>cT=uA|i=1</c><c>cT=uA|i=2</c>"), std::string::npos) << list;
}

TEST_F(TwoServersTest, BothSeeOneLeaderboard) {
    const int annId = addMember("Annwyn", "a"), bobId = addMember("Bodric", "b");
    // A ranked duel that ann won, as a server records it.
    auto game = server::storage::newGameFromStart(
        storage_test::startCommand({{"Annwyn", annId}, {"Bodric", bobId, 1}}, "0,1"),
        server::storage::GameStatus::Running, false, annId, 1000);
    // The game and its result are written straight to storage, so neither server has seen them
    // happen and both must read them from the database.
    const auto gameId = storage->createGame(*game);
    server::storage::GameReport report;
    report.gameId = gameId;
    report.senderAccountId = annId;
    report.players = {{annId, 1, 0, 16, 16}, {bobId, 0, 0, -16, -16}};
    report.now = 2000;
    ASSERT_EQ(storage->recordGameStats(report).access, server::storage::AccessResult::Ok);

    std::vector<Json> boards;
    for (LaunchedServer* server : {&first, &second}) {
        TestClient viewer;
        viewer.guest(server->port);
        Json board = request(viewer, "Leaderboard",
                             Json{{"boardType", "player"}, {"gameType", "duel"}, {"heroType", ""}, {"sortBy", ""},
                                  {"memberName", ""}, {"pageNum", 1}, {"itemsPerPage", 15}});
        ASSERT_EQ(board["error"], "") << board.dump();
        boards.push_back(board["leaderboard"]);
    }
    ASSERT_EQ(boards[0].size(), 2u) << boards[0].dump();
    EXPECT_EQ(boards[0][0]["pName"], "Annwyn");
    // Comparing the whole boards covers every field and the order of the rows, not just the
    // winner's name checked above.
    EXPECT_EQ(boards[0], boards[1]);
}

TEST_F(TwoServersTest, AMatchMakingSearchStartedOnOneIsTakenOnTheOther) {
    const int annId = addMember("Annwyn", "a"), bobId = addMember("Bodric", "b");
    TestClient ann, bob;
    ASSERT_EQ(ann.member(first.port, "Annwyn", "a").value("error", "?"), "");
    ASSERT_EQ(bob.member(second.port, "Bodric", "b").value("error", "?"), "");
    // The first search finds nobody and is left waiting, with a computer player in the second seat
    // for the time being.
    Json waiting = request(ann, "MatchMake",
                           Json{{"gameVarObj", startRecord({{"Annwyn", annId}, {"Computer 1", 0}})},
                                {"vxId", annId},
                                {"matched", false}});
    ASSERT_EQ(waiting["error"], "") << waiting.dump();
    EXPECT_EQ(waiting["matched"], false);

    // The same kind of search on the other server is answered with the waiting game's id. This is
    // only an offer; the game is taken by the next request.
    Json offered = request(bob, "MatchMake",
                           Json{{"gameVarObj", startRecord({{"Bodric", bobId}, {"Computer 1", 0}})},
                                {"vxId", bobId},
                                {"matched", false}});
    ASSERT_EQ(offered["matched"], true) << offered.dump();
    const int gameId = offered["gId"];
    // Taking the offer repeats the request with "matched" set, the offered id and a start record
    // that now names both members. Its answer arrives as "Load Game", so the helper is told to
    // wait for that name.
    Json taken = request(bob, "MatchMake",
                         Json{{"gameVarObj", startRecord({{"Annwyn", annId}, {"Bodric", bobId}})},
                              {"vxId", bobId},
                              {"matched", true},
                              {"gId", gameId}},
                         "Load Game");
    ASSERT_EQ(taken["error"], "") << taken.dump();
    EXPECT_EQ(taken["m"], 1);

    // ann's server sees the game running, and a third search waits instead of taking it again.
    Json list = request(ann, "Game List", Json{{"LL", 1}});
    // Exactly one entry means that taking the offer reused the waiting game instead of creating a
    // second one.
    ASSERT_EQ(list["gameList"].size(), 1u) << list.dump();
    EXPECT_EQ(list["gameList"][0]["ID_GAME"], gameId);
    EXPECT_EQ(list["gameList"][0]["s"], 1);
    const int cidId = addMember("Cadoc", "c");
    TestClient cid;
    ASSERT_EQ(cid.member(first.port, "Cadoc", "c").value("error", "?"), "");
    Json third = request(cid, "MatchMake",
                         Json{{"gameVarObj", startRecord({{"Cadoc", cidId}, {"Computer 1", 0}})},
                              {"vxId", cidId},
                              {"matched", false}});
    EXPECT_EQ(third["matched"], false) << third.dump();
}

}  // namespace

/*
 * Sends commands by name with JSON parameters to StoreRequests, which works on a temporary SQLite
 * file, and checks the replies, the stored rows and what reaches the zone. The fixture builds the
 * store, then the requests on top of it, and feeds them a clock and a referee that read its own
 * fields, so a test changes the battle's result by assigning to it. Commands pass through call()
 * with a Caller, whose account id is 0 for a guest. Members must be registered before they can
 * act, and the game tests start with three of them.
 */
#include <gtest/gtest.h>

#include <map>

#include <sqlite3.h>

#include "../storage/StorageFixture.hpp"
#include "requests/StoreRequests.hpp"

namespace {

using namespace server::requests;
using namespace server::storage;
using storage_test::PlayerSpec;
using storage_test::startCommand;
using storage_test::TempDatabase;

// Hex digits throughout, which registration takes as digests; a plain word such as "secret" is
// refused. The two differ, so one can serve as the wrong password for the other's account.
const std::string kAnnDigest = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
const std::string kBobDigest = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";

// The zone as the requests see it: rooms by game, users by room, and the notices pushed.
class FakeZone : public ZoneView {
public:
    // Looks the key up with count() first, because operator[] on a missing key would insert it
    // with room 0. A game in no room gives -1, which "Load Game" passes on as "rId".
    int roomOfGame(Id gameId) override { return gameRooms.count(gameId) ? gameRooms[gameId] : -1; }
    int roomOfUser(int userId) override { return userRooms.count(userId) ? userRooms[userId] : -1; }
    // Knows one room by name; "Notify Update" must ask for exactly "Main Lobby" to see lobbyUsers
    // in its "numChatUsers".
    int usersInRoom(const std::string& name) override { return name == "Main Lobby" ? lobbyUsers : 0; }
    // Reports every notice as delivered and keeps it in order, so a test can check both who was
    // told and how many notices went out.
    bool pushToAccount(Id accountId, const Json& data) override {
        pushes.emplace_back(accountId, data);
        return true;
    }
    // Merges rather than replaces: a key set again takes the new value and the others stay. The
    // first update for an account works on a null Json, which update() turns into an object.
    void setAccountVariables(Id accountId, const Json& vars) override { variables[accountId].update(vars); }
    // Gives one answer for whatever game, room and players are asked about.
    bool gameRan(Id, int, const std::vector<Id>&) override { return gameRanHere; }
    bool gameRanHere = true;
    std::map<Id, int> gameRooms;
    std::map<int, int> userRooms;
    int lobbyUsers = 0;
    std::vector<std::pair<Id, Json>> pushes;
    std::map<Id, Json> variables;
};

// A start command sent as an object of its fields, as the lobby sends it.
Json startRecord(const std::string& text) {
    Json record = Json::object();
    std::size_t start = 0;
    // The test is <= so that a last part is read even when it is empty. For "cT=sG|mN=x", of size
    // 10, the first pair ends at 5 and the next starts at 6; that one ends at 10, start becomes 11
    // and the loop stops.
    while (start <= text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        std::string pair = text.substr(start, end - start);
        // The first '=' splits the pair, so later ones stay in the value: "a=b=c" gives key "a"
        // and value "b=c". Without any '=', eq is npos and eq + 1 wraps to 0, which makes the
        // whole part both key and value.
        std::size_t eq = pair.find('=');
        record[pair.substr(0, eq)] = pair.substr(eq + 1);
        start = end + 1;
    }
    return record;
}

// Holds one server's stored part for one test. GoogleTest builds a new fixture for each test, so
// no accounts or games carry over between them; within a test, restart() swaps the objects and
// keeps the file.
class StoreRequestsTest : public ::testing::Test {
protected:
    // The member initialisers below have run by the time this body starts, so the database path,
    // hasher and clock are ready for restart().
    StoreRequestsTest() { restart(); }

    // Stops and starts the stored part of the server on the same file.
    void restart() {
        // The requests were built on *store, so they go first. The store is then closed before the
        // new one is made; with a plain assignment the new store would open the file while the old
        // one still had it open.
        requests.reset();
        store.reset();
        store = std::make_unique<SqliteStorage>(db.path());
        // Filled in before the requests are built with them. Two map slots make the third saved
        // map the one that is refused, and the three class ids go with the three heroes the tests
        // find in each roster.
        settings.mapSlots = 2;
        settings.rosterClassIds = {1, 5, 6};
        // The clock reads the field at each call, so a change to now takes effect without a
        // restart. The lambda holds this, as the referee's does, so the requests must not outlive
        // the fixture.
        requests = std::make_unique<StoreRequests>(*store, hasher, settings, [this] { return now; });
        // The battle as the rules play it again: what each test sets.
        requests->setReferee([this](const std::string& list) {
            // Keeps each command list it is shown, so that a test can check what the battle was
            // judged from, and answers with whatever battle holds at that moment.
            refereed.push_back(list);
            return battle;
        });
    }

    Json call(const std::string& cmd, const Caller& caller, const Json& params) {
        // A command left without an answer fails the test here but does not stop it: the caller
        // goes on with an empty object, whose "error" reads as null. A command that should go
        // unanswered must therefore use handle() directly.
        auto reply = requests->handle(cmd, caller, params, zone);
        EXPECT_TRUE(reply.has_value()) << cmd;
        return reply.value_or(Json::object());
    }

    // Registers through the "Registration" road and logs in with the reply.
    Caller registerMember(const std::string& name, const std::string& digest, int userId) {
        Json reply = call("Registration", guest, {{"userName", name}, {"password", digest},
                                                  {"email", name + "@example.org"}, {"portal", "web"},
                                                  {"receiveNewsletter", 1}});
        EXPECT_EQ(reply["error"], "") << reply.dump();
        EXPECT_NE(reply["password"], digest);  // never echoed
        // Logs in with the name and password out of the reply instead of the ones sent, since the
        // reply carries a token in place of the digest.
        auto login = requests->authenticate(reply["userName"].get<std::string>(), reply["password"].get<std::string>());
        EXPECT_TRUE(login.account);
        // A failed login gives account id 0, which makes the caller a guest instead of reading an
        // empty account. The user id is the test's own choice and is unrelated to the account id.
        return Caller{userId, login.account ? login.account->id : 0, name};
    }

    // Declared before the store and the requests, and so destroyed after both, which means the
    // store is closed before its file goes away.
    TempDatabase db;
    PasswordHasher hasher{PasswordHasher::minimumCost()};
    StoreSettings settings;
    std::unique_ptr<SqliteStorage> store;
    std::unique_ptr<StoreRequests> requests;
    FakeZone zone;
    // By default the battle has ended with the first player as winner. The second part holds one
    // result per player, 1 for a win and 0 for a loss, in the order of the report's players.
    BattleOutcome battle{true, {1, 0}, "", nullptr};
    std::vector<std::string> refereed;
    std::int64_t now = 100000;
    Caller guest{1, 0, "guest_1"};
};

// ---- accounts ------------------------------------------------------------------------------------

TEST_F(StoreRequestsTest, RegistrationThenLogin) {
    // Registered as "Ann" and looked up below as "ann", so names match whatever their case, while
    // the e-mail address keeps the case it was given.
    Caller ann = registerMember("Ann", kAnnDigest, 2);
    EXPECT_GT(ann.accountId, 0);
    // The token served once; from now on the digest logs in.
    EXPECT_TRUE(requests->authenticate("ann", kAnnDigest).account);
    // A wrong digest, an unknown name and an empty password each end the same way, with no account
    // in the result.
    EXPECT_FALSE(requests->authenticate("ann", kBobDigest).account);
    EXPECT_FALSE(requests->authenticate("nobody", kAnnDigest).account);
    EXPECT_FALSE(requests->authenticate("ann", "").account);

    Json fields = requests->loginReplyFields(ann.accountId, 0);
    EXPECT_EQ(fields["vxId"], ann.accountId);
    EXPECT_EQ(fields["lastLogin"], 0);
    EXPECT_EQ(fields["emailAddress"], "Ann@example.org");
    // The number 1 sent as "receiveNewsletter" comes back as text under "receiveNews". The reply
    // to "Account Change" gives the same setting as a number, so the two must not be mixed up.
    EXPECT_EQ(fields["receiveNews"], "1");
    EXPECT_EQ(fields["heroesList"].size(), 3u);
    EXPECT_EQ(fields["mapSlots"], 2);
    // Counts the built-in maps, so adding or removing one means changing this number too; the next
    // line pins which map comes first.
    EXPECT_EQ(fields["defaultMapList"].size(), 14u);
    EXPECT_EQ(fields["defaultMapList"][0]["name"], "Infernus");
    EXPECT_TRUE(fields["friends"].empty());
}

// "ann" is registered first so that "ANN" in the first row collides with it. Rows after that have
// one bad field each, up to the last, which sends no fields.
TEST_F(StoreRequestsTest, RegistrationRefusals) {
    registerMember("ann", kAnnDigest, 2);
    struct Case {
        Json params;
        const char* why;
    } cases[] = {
        {{{"userName", "ANN"}, {"password", kBobDigest}, {"email", "x@example.org"}}, "name taken"},
        {{{"userName", "al"}, {"password", kBobDigest}, {"email", "x@example.org"}}, "name too short"},
        {{{"userName", "bad|name"}, {"password", kBobDigest}, {"email", "x@example.org"}}, "separator in name"},
        {{{"userName", "Guest"}, {"password", kBobDigest}, {"email", "x@example.org"}}, "reserved name"},
        {{{"userName", "guest17"}, {"password", kBobDigest}, {"email", "x@example.org"}}, "a guest's name"},
        {{{"userName", "Computer 1"}, {"password", kBobDigest}, {"email", "x@example.org"}}, "computer name"},
        {{{"userName", "bob "}, {"password", kBobDigest}, {"email", "x@example.org"}}, "trailing space"},
        {{{"userName", "bob"}, {"password", "secret"}, {"email", "x@example.org"}}, "password not a digest"},
        {{{"userName", "bob"}, {"password", kBobDigest}, {"email", "bob@nowhere"}}, "bad e-mail"},
        {Json::object(), "nothing at all"},
    };
    for (const Case& c : cases) {
        Json reply = call("Registration", guest, c.params);
        EXPECT_NE(reply["error"], "") << c.why;
        // A refused registration must not hand out a login token either.
        EXPECT_FALSE(reply.contains("password")) << c.why;
    }
    Caller member{2, store->accountByName("ann")->id, "ann"};
    EXPECT_NE(call("Registration", member, cases[1].params)["error"], "");  // members do not register
}

TEST_F(StoreRequestsTest, AccountChangesAndAStalePassword) {
    Caller ann = registerMember("ann", kAnnDigest, 2);
    Json r = call("Account Change", ann, {{"vxId", ann.accountId}, {"op", "Avatar"},
                                          {"avatar", "fireElemental_Profile-0xFF8000.jpg"}});
    EXPECT_EQ(r["error"], "");
    EXPECT_EQ(r["avatar"], "fireElemental_Profile-0xFF8000.jpg");
    // A new avatar goes to the zone as an account variable as well as into the reply, so that
    // others in the rooms can see it.
    EXPECT_EQ(zone.variables[ann.accountId]["avatar"], "fireElemental_Profile-0xFF8000.jpg");
    r = call("Account Change", ann, {{"vxId", ann.accountId}, {"op", "Email"}, {"emailAddress", "ann@new.example"},
                                     {"oldEmailAddress", "ann@example.org"}});
    EXPECT_EQ(r["emailAddress"], "ann@new.example");
    // Flags are accepted both as a number and as text, and the reply gives both as numbers.
    r = call("Account Change", ann, {{"vxId", ann.accountId}, {"op", "Notification Settings"}, {"receiveNews", 0},
                                     {"receiveEmailNotifys", "1"}});
    EXPECT_EQ(r["receiveNews"], 0);
    EXPECT_EQ(r["receiveEmailNotifys"], 1);

    // The wrong old password must leave the stored one alone. The next request proves it, as it
    // still succeeds with kAnnDigest as the old password.
    r = call("Account Change", ann, {{"vxId", ann.accountId}, {"op", "Password"}, {"oldPassword", kBobDigest},
                                     {"newPassword", kBobDigest}});
    EXPECT_EQ(r["error"], "Your old password is not correct.");
    r = call("Account Change", ann, {{"vxId", ann.accountId}, {"op", "Password"}, {"oldPassword", kAnnDigest},
                                     {"newPassword", kBobDigest}});
    EXPECT_EQ(r["error"], "");
    EXPECT_FALSE(r.contains("newPassword"));
    EXPECT_FALSE(requests->authenticate("ann", kAnnDigest).account);  // the stale password
    EXPECT_TRUE(requests->authenticate("ann", kBobDigest).account);

    // Read back through the login fields and user variables, which shows that the changes were
    // stored and not merely echoed in the replies.
    Json fields = requests->loginReplyFields(ann.accountId, 5);
    EXPECT_EQ(fields["emailAddress"], "ann@new.example");
    EXPECT_EQ(fields["receiveNews"], "0");
    EXPECT_EQ(requests->userVariables(ann.accountId)["avatar"], "fireElemental_Profile-0xFF8000.jpg");
}

TEST_F(StoreRequestsTest, AccountChangeRefusals) {
    Caller ann = registerMember("ann", kAnnDigest, 2);
    Caller bob = registerMember("bob", kBobDigest, 3);
    // Nobody changes another member's account, whatever vxId the request names.
    Json r = call("Account Change", bob, {{"vxId", ann.accountId}, {"op", "Email"}, {"emailAddress", "bob@x.example"}});
    EXPECT_EQ(r["error"], "That account is not yours.");
    // Looks in the store itself, since an error in the reply would not show whether the address
    // had been changed anyway.
    EXPECT_EQ(store->accountById(ann.accountId)->email, "ann@example.org");
    EXPECT_NE(call("Account Change", guest, {{"op", "Email"}, {"emailAddress", "g@x.example"}})["error"], "");
    EXPECT_NE(call("Account Change", ann, {{"op", "Avatar"}, {"avatar", "x;y-0xFF8000.jpg"}})["error"], "");
    // The hex digits must be upper case: "0xff8000" is refused where "0xFF8000" was taken in the
    // test above. The part before the dash may be empty, as the next line shows, but may not hold
    // a semicolon.
    EXPECT_NE(call("Account Change", ann, {{"op", "Avatar"}, {"avatar", "art-0xff8000.jpg"}})["error"], "");
    EXPECT_EQ(call("Account Change", ann, {{"op", "Avatar"}, {"avatar", "-0x000000.jpg"}})["error"], "");
    EXPECT_NE(call("Account Change", ann, {{"op", "Email"}, {"emailAddress", "nope"}})["error"], "");
    EXPECT_NE(call("Account Change", ann, {{"op", "Nickname"}})["error"], "");
}

// ---- friends -------------------------------------------------------------------------------------

TEST_F(StoreRequestsTest, FriendsRoad) {
    Caller ann = registerMember("ann", kAnnDigest, 2);
    Caller bob = registerMember("bob", kBobDigest, 3);
    // With "fId" at -1 the friend is found by the name in "n", in any case. A second invitation to
    // the same member and an empty name are both refused.
    EXPECT_EQ(call("Add Friend", ann, {{"n", "BOB"}, {"vxId", ann.accountId}, {"fId", -1}})["error"], "");
    EXPECT_NE(call("Add Friend", ann, {{"n", "bob"}, {"vxId", ann.accountId}, {"fId", -1}})["error"], "");
    EXPECT_NE(call("Add Friend", ann, {{"n", ""}, {"vxId", ann.accountId}, {"fId", -1}})["error"], "");
    Json friends = call("Get Friends", bob, {{"vxId", bob.accountId}})["friends"];
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0]["n"], "ann");
    // The state is seen from the reader's side: -2 tells bob that an invitation waits for his
    // answer, and "Notify Update" counts it. Once he accepts, ann's entry for him reads 1.
    EXPECT_EQ(friends[0]["s"], -2);
    EXPECT_EQ(call("Notify Update", bob, {{"vxId", bob.accountId}})["numFriendInvites"], 1);

    // Accepting from the profile prompt sends "Add Friend" with the other's id.
    EXPECT_EQ(call("Add Friend", bob, {{"vxId", bob.accountId}, {"fId", ann.accountId}})["error"], "");
    EXPECT_EQ(call("Get Friends", ann, {{"vxId", ann.accountId}})["friends"][0]["s"], 1);
    EXPECT_EQ(call("Get Friends", ann, {{"vxId", bob.accountId}})["error"], "That account is not yours.");

    // One removal ends the friendship for both. Ann's second attempt finds nothing to remove and
    // is refused, and bob's list is empty without his doing anything.
    EXPECT_EQ(call("Remove Friend", ann, {{"vxId", ann.accountId}, {"fId", bob.accountId}})["error"], "");
    EXPECT_NE(call("Remove Friend", ann, {{"vxId", ann.accountId}, {"fId", bob.accountId}})["error"], "");
    EXPECT_TRUE(call("Get Friends", bob, {{"vxId", bob.accountId}})["friends"].empty());
    EXPECT_NE(call("Add Friend", guest, {{"n", "ann"}, {"fId", -1}})["error"], "");
}

// ---- maps ----------------------------------------------------------------------------------------

Json mapItem(Id id, const std::string& name) {
    // A map that passes every check, so a test can spoil one field and know what caused the
    // refusal. The layout needs 143 cells, and the id is -1 for a map not stored yet.
    return {{"id", id},      {"name", name},       {"layout", std::string(143, 'O')}, {"tileset", 3},
            {"teams", "1"}, {"maxPlayers", 2},    {"description", "A test map."}};
}

TEST_F(StoreRequestsTest, StoredMapsFourOperations) {
    Caller ann = registerMember("ann", kAnnDigest, 2);
    Caller bob = registerMember("bob", kBobDigest, 3);
    Json r = call("Map", ann, {{"vxId", ann.accountId}, {"op", "saveNew"}, {"mapIndex", -1}, {"mapItem", mapItem(-1, "Arena")}});
    ASSERT_EQ(r["error"], "");
    // The reply to "saveNew" carries the id the map was stored under; later requests name the map
    // by it, not by its index.
    Id id = r["id"];
    EXPECT_EQ(r["op"], "saveNew");
    // Overwrites the map with this id, so the rename takes no new slot.
    r = call("Map", ann, {{"vxId", ann.accountId}, {"op", "saveSelected"}, {"mapIndex", 0}, {"mapItem", mapItem(id, "Arena II")}});
    EXPECT_EQ(r["error"], "");
    EXPECT_EQ(r["mapIndex"], 0);
    // Fills the second slot, which makes "Third" one too many for the two that restart() allows.
    // No "vxId" is sent here: the account is then the caller's.
    call("Map", ann, {{"op", "saveNew"}, {"mapIndex", -1}, {"mapItem", mapItem(-1, "Second")}});
    r = call("Map", ann, {{"op", "saveNew"}, {"mapIndex", -1}, {"mapItem", mapItem(-1, "Third")}});
    EXPECT_NE(r["error"], "");  // two slots

    // The request names the map without its layout, and the reply brings the stored layout back.
    r = call("Map", ann, {{"op", "load"}, {"mapIndex", 0}, {"mapItem", {{"id", id}, {"name", "Arena II"}, {"maxPlayers", 2}}}});
    EXPECT_EQ(r["mapItem"]["name"], "Arena II");
    EXPECT_EQ(r["mapItem"]["layout"], std::string(143, 'O'));
    EXPECT_EQ(requests->loginReplyFields(ann.accountId, 1)["mapList"].size(), 2u);

    // Another member can neither load, overwrite nor delete it.
    EXPECT_NE(call("Map", bob, {{"op", "load"}, {"mapItem", {{"id", id}}}})["error"], "");
    EXPECT_NE(call("Map", bob, {{"op", "saveSelected"}, {"mapItem", mapItem(id, "Mine")}})["error"], "");
    EXPECT_NE(call("Map", bob, {{"op", "delete"}, {"mapItem", {{"id", id}}}})["error"], "");
    // "LoadMap" must check the owner just as "Map" does, or it would be a way round the refusals
    // above.
    EXPECT_NE(call("LoadMap", bob, {{"mapIndex", 3}, {"mapItem", {{"id", id}}}})["error"], "");
    r = call("LoadMap", ann, {{"mapIndex", 3}, {"mapItem", {{"id", id}, {"name", "Arena II"}}}});
    EXPECT_EQ(r["mapIndex"], 3);
    EXPECT_EQ(r["mapItem"]["tileset"], 3);
    // Built-in maps are open to guests, who have no account and so no stored maps. The id alone
    // tells the server which kind of map is meant.
    r = call("LoadMap", guest, {{"mapIndex", 0}, {"mapItem", {{"id", 267}}}});  // a built-in map
    EXPECT_EQ(r["mapItem"]["name"], "Solace");

    EXPECT_EQ(call("Map", ann, {{"op", "delete"}, {"mapIndex", 0}, {"mapItem", {{"id", id}}}})["error"], "");
    EXPECT_EQ(requests->loginReplyFields(ann.accountId, 1)["mapList"].size(), 1u);
}

TEST_F(StoreRequestsTest, MapsWithBadFieldsAreRefused) {
    Caller ann = registerMember("ann", kAnnDigest, 2);
    // The values are Json so that one table can hold both text and numbers. The marks that
    // separate fields, entries and markup are refused in names and descriptions, and numbers must
    // be in range: tileset 9 and one player fail where 3 and 2 pass.
    for (auto [key, value] : std::vector<std::pair<std::string, Json>>{{"name", ""},
                                                                       {"name", "a|b"},
                                                                       {"description", "semi;colon"},
                                                                       {"name", "comma,name"},
                                                                       {"name", "<b>bold</b>"},
                                                                       {"description", "this & that"},
                                                                       {"description", "a > b"},
                                                                       {"layout", "OOO"},
                                                                       {"layout", std::string(143, 'Z')},
                                                                       {"tileset", 9},
                                                                       {"maxPlayers", 1}}) {
        Json item = mapItem(-1, "Fine");
        item[key] = value;
        EXPECT_NE(call("Map", ann, {{"op", "saveNew"}, {"mapItem", item}})["error"], "") << key;
    }
    // The refusals must come before anything is written, so none of these attempts may leave a row
    // or use up a slot.
    EXPECT_TRUE(store->maps(ann.accountId).empty());
}

// ---- recorded games ------------------------------------------------------------------------------

class GameRequestsTest : public StoreRequestsTest {
protected:
    // Runs after the base constructor, so the store is already open for registering. Ann and bob
    // play in the games; eve is a member outside them, used to check what non-players are refused.
    void SetUp() override {
        ann = registerMember("ann", kAnnDigest, 2);
        bob = registerMember("bob", kBobDigest, 3);
        eve = registerMember("eve", "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee", 4);
    }
    Id liveGame() {
        Json r = call("CreateGameRecord", ann,
                      startRecord(startCommand({{"ann", ann.accountId}, {"bob", bob.accountId, 1}}, "0,1")));
        EXPECT_EQ(r["error"], "") << r.dump();
        // If the record was refused there is no "id", and 0 is returned instead of value() failing
        // on a missing key; the check above has already marked the test as failed.
        return r.value("id", Id{0});
    }
    Caller ann, bob, eve;
};

TEST_F(GameRequestsTest, AListKeptBeforeItsLimitTooLongToLoadIsRefusedWithAMessage) {
    Id id = liveGame();
    // A database from before the limit: the rows are written as that server wrote them.
    {
        // Opens a second connection to the same file, because the rows must get in without passing
        // through the requests and their limit.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.path().c_str(), &raw), SQLITE_OK);
        const std::string big = "cT=uA|pad=" + std::string(1024 * 1024, 'x');
        // Three entries of a little over 1 MiB each, numbered to follow the start command that
        // liveGame() stored, bring the list to more than 3 MiB.
        for (int seq = 2; seq <= 4; ++seq) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(raw, "INSERT INTO game_commands(game_id, seq, text) VALUES(?, ?, ?)", -1,
                               &stmt, nullptr);
            sqlite3_bind_int64(stmt, 1, id);
            sqlite3_bind_int(stmt, 2, seq);
            sqlite3_bind_text(stmt, 3, big.c_str(), static_cast<int>(big.size()), SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
            sqlite3_finalize(stmt);
        }
        // Closed before the request is made, so that this connection holds no lock on the file
        // while the server reads it.
        sqlite3_close(raw);
    }
    Json r = call("Load Game", bob, {{"gId", id}});
    EXPECT_EQ(r["error"], "Game #" + std::to_string(id) + " holds more commands than a game can load.");
    // A list that is too long is refused whole; no shortened one is sent that a client might play
    // from.
    EXPECT_FALSE(r.contains("cL"));
    // Nothing more is kept in it.
    EXPECT_NE(requests->keepGameCommand(id, ann.accountId, "cT=sT"), "");
}

TEST_F(GameRequestsTest, LiveGameIsRecordedAndLoadedOnlyByItsPlayers) {
    Id id = liveGame();
    EXPECT_GT(id, 0);
    EXPECT_TRUE(requests->appendGameCommand(id, ann.accountId, "cT=sT"));
    // Only "cT=eT" ends up in the stored list, as checked below. The "nId" value is taken out of
    // the command and shows up as "wT" in the game list.
    EXPECT_TRUE(requests->appendGameCommand(id, ann.accountId, "cT=eT|lC=2|nId=" + std::to_string(bob.accountId)));
    EXPECT_FALSE(requests->appendGameCommand(id, eve.accountId, "cT=uA"));  // not a player

    Json r = call("Load Game", eve, {{"gId", id}, {"gIndex", 0}});
    EXPECT_EQ(r["error"], "You are not a player of game #" + std::to_string(id) + ".");
    EXPECT_FALSE(r.contains("cL"));
    // The game id is sent as text here and as a number elsewhere; both must work.
    r = call("Load Game", bob, {{"gId", std::to_string(id)}, {"gIndex", 0}});
    ASSERT_EQ(r["error"], "");
    EXPECT_EQ(r["rId"], -1);
    EXPECT_EQ(r["lC"], 0);
    EXPECT_EQ(r["m"], 0);
    std::string list = r["cL"];
    // rfind() with position 0 can match only at the very start, so this checks what the list
    // begins with. The entries follow each other with nothing between them.
    EXPECT_EQ(list.rfind("<c>cT=sG|", 0), 0u);
    EXPECT_NE(list.find("</c><c>cT=sT</c><c>cT=eT</c>"), std::string::npos);
    // While a room holds the game, the loader is sent there.
    zone.gameRooms[id] = 12;
    EXPECT_EQ(call("Load Game", ann, {{"gId", id}})["rId"], 12);

    Json listReply = call("Game List", bob, {{"vxId", bob.accountId}, {"LL", 1}});
    EXPECT_EQ(listReply["numGames"], 1);
    EXPECT_EQ(listReply["LS"], 30);
    Json entry = listReply["gameList"][0];
    EXPECT_EQ(entry["ID_GAME"], id);
    EXPECT_EQ(entry["GT"], 2);
    EXPECT_EQ(entry["wT"], bob.accountId);
    EXPECT_EQ(entry["aG"], 1);
    EXPECT_EQ(entry["v"], "1.8.7");
    EXPECT_EQ(entry["players"][1]["n"], "bob");
    EXPECT_EQ(entry["players"][1]["t"], 2);
    EXPECT_EQ(call("Game List", eve, {{"vxId", bob.accountId}, {"LL", 1}})["error"], "That account is not yours.");
    EXPECT_EQ(call("Notify Update", bob, {{"vxId", bob.accountId}})["numActiveGames"], 1);
}

TEST_F(GameRequestsTest, CreatingARecordNeedsAStartCommandWithTheCaller) {
    // Ann sends a game between bob and eve: the start command is sound in itself, but its sender
    // must be one of its players.
    Json notMine = startRecord(startCommand({{"bob", bob.accountId}, {"eve", eve.accountId, 1}}, "0,1"));
    EXPECT_NE(call("CreateGameRecord", ann, notMine)["error"], "");
    EXPECT_NE(call("CreateGameRecord", ann, Json{{"cT", "eT"}})["error"], "");
    Json withSeparator = startRecord(startCommand({{"ann", ann.accountId}, {"bob", bob.accountId, 1}}, "0,1"));
    // Fields are stored as key=value text, so an '=' inside a value would make the entry
    // ambiguous. Nested values, tried further down, have no such text form at all.
    withSeparator["mN"] = "x=y";
    EXPECT_NE(call("CreateGameRecord", ann, withSeparator)["error"], "");
    // A field that would close the start command's entry in the stored command list, and so
    // leave the game's record unreadable to every loader, is refused like a separator.
    for (const char* marker : {"x</c>y", "x<c>y"}) {
        Json withMarker = startRecord(startCommand({{"ann", ann.accountId}, {"bob", bob.accountId, 1}}, "0,1"));
        withMarker["mN"] = marker;
        EXPECT_EQ(call("CreateGameRecord", ann, withMarker)["error"], "The start command could not be read.") << marker;
    }
    Json nested = startRecord(startCommand({{"ann", ann.accountId}, {"bob", bob.accountId, 1}}, "0,1"));
    nested["mN"] = Json::array({1, 2});
    EXPECT_NE(call("CreateGameRecord", ann, nested)["error"], "");
    // A guest host of a live game is found by name.
    Caller guestHost{9, 0, "guest_9"};
    // Both the host and this player have account id 0, which every guest shares, so the name is
    // what ties them together.
    Json guestGame = startRecord(startCommand({{"guest_9", 0}, {"bob", bob.accountId, 1}}, "0,1"));
    EXPECT_EQ(call("CreateGameRecord", guestHost, guestGame)["error"], "");
}

TEST_F(GameRequestsTest, EndOfGameReportIsTakenOnceAndRatedByTheServer) {
    Id id = liveGame();
    Id annMage = store->roster(ann.accountId)[0].id;
    // The rating figures "rU" and "gTRU" are the client's own and must not decide anything. The
    // "gR" results, 1 for ann and 0 for bob, agree with the fixture's default battle.
    Json report{{"gId", id},
                {"d", 300},
                {"r", 1},
                {"gT", "duel"},
                {"players",
                 {{{"vxId", ann.accountId}, {"uId", 2}, {"gR", 1}, {"rU", 16}, {"gTRU", 16}, {"bID", 0}, {"vE", 4}},
                  {{"vxId", bob.accountId}, {"uId", 3}, {"gR", 0}, {"rU", -999}, {"gTRU", -16}, {"bID", 0}, {"vE", 1}}}},
                {"heroes", {{{"id", annMage}, {"cD", 2}, {"mD", 1}, {"tD", -5}, {"aC", 2}, {"bW", 1}}}},
                {"vxId", bob.accountId}};
    // Sent first, because a refused report must not use up the one report a game may have. Bob's
    // is then taken, and ann's is refused even though she has not reported before.
    EXPECT_NE(call("RecordGameStats", eve, report)["error"], "");  // not a player
    EXPECT_EQ(call("RecordGameStats", bob, report)["error"], "");
    EXPECT_EQ(call("RecordGameStats", ann, report)["error"],
              "The results of game #" + std::to_string(id) + " were already recorded.");

    Json stats = call("Game Stats", eve, {{"vxId", bob.accountId}, {"op", "Player"}, {"loadTo", "prompt"}});
    EXPECT_EQ(stats["loadTo"], "prompt");
    // The two ratings end 16 either side of 1000: 984 for bob, who lost, and 1016 for ann below.
    EXPECT_EQ(stats["stats"]["duelRating"], 984);  // the server's figure, not the client's -999
    EXPECT_EQ(stats["stats"]["rating"], 984);
    EXPECT_EQ(stats["stats"]["duelLosses"], 1);
    EXPECT_EQ(stats["stats"]["favHero"], "N/A");
    EXPECT_EQ(stats["stats"]["friendStatus"], 0);
    EXPECT_EQ(stats["heroesList"].size(), 3u);
    stats = call("Game Stats", bob, {{"vxId", ann.accountId}, {"op", "Player"}, {"loadTo", "prompt"}});
    EXPECT_EQ(stats["stats"]["wins"], 1);
    EXPECT_EQ(stats["stats"]["kills"], 3);
    EXPECT_EQ(stats["stats"]["deaths"], 0);  // a negative count counts as none
    EXPECT_EQ(stats["stats"]["favHero"], 1);
    EXPECT_EQ(stats["stats"]["spells"], Json::array({2, 0, 0, 0, 0}));
    Json hero = call("Game Stats", bob, {{"heroId", annMage}, {"op", "Hero"}, {"loadTo", "leaderboard"}});
    EXPECT_EQ(hero["op"], "Hero");
    EXPECT_EQ(hero["stats"]["pName"], "ann");
    EXPECT_EQ(hero["stats"]["bF"], 1);
    EXPECT_EQ(hero["stats"]["mD"], 1);
    EXPECT_NE(call("Game Stats", bob, {{"vxId", 0}, {"op", "Player"}})["error"], "");
    EXPECT_NE(call("Game Stats", bob, {{"heroId", 99999}, {"op", "Hero"}})["error"], "");
    EXPECT_EQ(requests->userVariables(ann.accountId)["duelRating"], 1016);
    EXPECT_EQ(zone.variables[ann.accountId]["duelRating"], 1016);  // pushed to the rooms
    EXPECT_EQ(zone.variables[bob.accountId]["losses"], 1);

    // Page 9 is asked for, but two players fit on one page of 15, so page 1 is answered. Rows
    // count from 1: ann leads with 1016, which puts bob in row 2.
    Json board = call("Leaderboard", guest, {{"boardType", "player"}, {"gameType", "duel"}, {"heroType", ""},
                                             {"sortBy", ""}, {"memberName", "BOB"}, {"pageNum", 9}, {"itemsPerPage", 15}});
    EXPECT_EQ(board["pageNum"], 1);
    EXPECT_EQ(board["numPages"], 1);
    EXPECT_EQ(board["rowToSelect"], 2);
    EXPECT_EQ(board["leaderboard"][0]["pName"], "ann");
    EXPECT_EQ(board["leaderboard"][0]["rating"], 1016);
    board = call("Leaderboard", guest, {{"boardType", "hero"}, {"heroType", "mage"}, {"pageNum", 1}});
    EXPECT_EQ(board["boardType"], "hero");
    EXPECT_EQ(board["leaderboard"][0]["heroId"], annMage);
    // This board lists members by name whether or not they have played, so eve comes last of
    // three. A "memberName" nobody has is answered with an error.
    board = call("Leaderboard", guest, {{"boardType", "member"}, {"sortBy", "name"}, {"pageNum", 1}});
    EXPECT_EQ(board["leaderboard"].size(), 3u);
    EXPECT_EQ(board["leaderboard"][2]["pName"], "eve");
    EXPECT_NE(call("Leaderboard", guest, {{"boardType", "player"}, {"memberName", "zed"}})["error"], "");
}

TEST_F(GameRequestsTest, AReportIsTakenOnlyAsItsRecordedBattleEnded) {
    Id id = liveGame();
    ASSERT_TRUE(requests->appendGameCommand(id, bob.accountId, "cT=sP|playerId=1"));
    // Claims a win for ann throughout; the cases below change only what the referee says.
    const Json report{{"gId", id}, {"d", 30},
                      {"players", {{{"vxId", ann.accountId}, {"gR", 1}}, {{"vxId", bob.accountId}, {"gR", 0}}}}};
    const std::string prefix = "The results of game #" + std::to_string(id) + " cannot be taken: ";
    struct Case {
        BattleOutcome battle;
        std::string error;
    };
    // The cases are a battle that did not end, a damaged list, a battle ended with the other
    // winner, and three results for two players. The second gives the same message as the first,
    // so the referee's own wording does not reach the client.
    const std::vector<Case> cases = {
        {{false, {0, 0}, "", nullptr}, prefix + "its recorded commands do not play the battle to its end."},
        {{false, {}, "damaged command list: entry 2 is not closed by </c>", nullptr},
         prefix + "its recorded commands do not play the battle to its end."},
        {{true, {0, 1}, "", nullptr}, prefix + "they are not those of its recorded battle."},
        {{true, {1, 0, 0}, "", nullptr}, "The report does not match the players of the game."},
    };
    for (const Case& c : cases) {
        battle = c.battle;
        EXPECT_EQ(call("RecordGameStats", ann, report)["error"], c.error);
    }
    // Refused reports must leave no trace. The game can still be reported too, as the same report
    // succeeds below once the battle agrees with it.
    EXPECT_EQ(store->playerStats(ann.accountId)->overall.wins, 0);
    // The referee is given the game's recorded list, the start command first.
    ASSERT_FALSE(refereed.empty());
    EXPECT_EQ(refereed.back().rfind("<c>cT=sG|", 0), 0u);
    EXPECT_NE(refereed.back().find("<c>cT=sP|playerId=1</c>"), std::string::npos);
    battle = {true, {1, 0}, "", nullptr};
    EXPECT_EQ(call("RecordGameStats", ann, report)["error"], "");
    EXPECT_EQ(store->playerStats(ann.accountId)->overall.wins, 1);
}

TEST_F(GameRequestsTest, ReportWithListsAsKeyedRecords) {
    Id id = liveGame();
    battle = {true, {0, 1}, "", nullptr};
    // The players come as an object keyed "0" and "1" in place of an array, and must be read in
    // the same order. Bob is the winner here, so both the battle and the "gR" values are turned
    // round.
    Json report{{"gId", id},
                {"d", 30},
                {"players",
                 {{"0", {{"vxId", ann.accountId}, {"gR", 0}}}, {"1", {{"vxId", bob.accountId}, {"gR", 1}}}}}};
    EXPECT_EQ(call("RecordGameStats", ann, report)["error"], "");
    EXPECT_EQ(store->playerStats(bob.accountId)->overall.wins, 1);
    EXPECT_NE(call("RecordGameStats", ann, {{"gId", -1}})["error"], "");
}

TEST_F(GameRequestsTest, InvitationRoad) {
    Json record = startRecord(startCommand({{"ann", ann.accountId}, {"bob", bob.accountId, 1}}, "1,0"));
    EXPECT_NE(call("CreateCustomAsync", guest, record)["error"], "");
    // An invitation needs an account to wait for, so a guest can neither send one nor be invited.
    Json withGuest = startRecord(startCommand({{"ann", ann.accountId}, {"guest_5", 0, 1}}, "1,0"));
    EXPECT_NE(call("CreateCustomAsync", ann, withGuest)["error"], "");
    ASSERT_EQ(call("CreateCustomAsync", ann, record)["error"], "");

    Json entry = call("Game List", bob, {{"vxId", bob.accountId}, {"LL", 1}})["gameList"][0];
    // Until bob answers, the same game looks different from each side: he reads -1 in "mA" where
    // ann reads 1.
    EXPECT_EQ(entry["s"], -2);
    EXPECT_EQ(entry["mA"], -1);
    Id id = entry["ID_GAME"];
    EXPECT_EQ(call("Game List", ann, {{"vxId", ann.accountId}, {"LL", 1}})["gameList"][0]["mA"], 1);
    EXPECT_NE(call("LoadInvite", eve, {{"gId", id}})["error"], "");
    // "LoadInvite" shows the invited player the command list before the game runs, while "Load
    // Game" still refuses him.
    Json invite = call("LoadInvite", bob, {{"gId", id}});
    EXPECT_EQ(invite["gId"], id);
    EXPECT_EQ(invite["cL"].get<std::string>().rfind("<c>cT=sG|", 0), 0u);
    EXPECT_NE(call("Load Game", bob, {{"gId", id}})["error"], "");  // not running yet

    auto roster = store->roster(bob.accountId);
    Json answer{{"gId", id}, {"vxId", bob.accountId}, {"accept", 1},
                {"vxHId", roster[0].id}, {"g1HId", roster[1].id}, {"g2HId", roster[2].id}};
    // Eve sends bob's answer unchanged; the "vxId" in it is his, which is enough to refuse her
    // before the answer counts.
    EXPECT_EQ(call("GameInviteReply", eve, answer)["error"], "That account is not yours.");
    Json reply = call("GameInviteReply", bob, answer);
    EXPECT_EQ(reply["error"], "");
    EXPECT_EQ(reply["accept"], 1);
    EXPECT_NE(call("GameInviteReply", bob, answer)["error"], "");  // answered already
    Json loaded = call("Load Game", bob, {{"gId", id}});
    ASSERT_EQ(loaded["error"], "");
    // The heroes bob picked in his answer are written into the game's stored commands, so every
    // later load has them.
    EXPECT_NE(loaded["cL"].get<std::string>().find("vxHId:" + std::to_string(roster[0].id)), std::string::npos);
    EXPECT_EQ(call("Game List", bob, {{"vxId", bob.accountId}, {"LL", 1}})["gameList"][0]["wT"], bob.accountId);
}

TEST_F(GameRequestsTest, DeclinedInvitation) {
    Json record = startRecord(startCommand({{"ann", ann.accountId}, {"bob", bob.accountId, 1}}, "1,0"));
    call("CreateCustomAsync", ann, record);
    Id id = call("Game List", bob, {{"LL", 1}})["gameList"][0]["ID_GAME"];
    // Declining needs no heroes, so zeros are accepted. The game stays in ann's list, marked -3,
    // to tell her how it ended.
    Json reply = call("GameInviteReply", bob, {{"gId", id}, {"accept", 0}, {"vxHId", 0}, {"g1HId", 0}, {"g2HId", 0}});
    EXPECT_EQ(reply["accept"], 0);
    EXPECT_EQ(call("Game List", ann, {{"LL", 1}})["gameList"][0]["s"], -3);
}

TEST_F(GameRequestsTest, MatchMakingRoad) {
    auto request = [](const Caller& who) {
        // Someone searching fills the second place with a computer player, as no opponent is known
        // yet.
        return Json{{"gameVarObj", startRecord(startCommand({{who.name, who.accountId}, {"Computer 1", 0, 1, true}}, "1,0"))},
                    {"vxId", who.accountId},
                    {"matched", false}};
    };
    Json first = call("MatchMake", ann, request(ann));
    EXPECT_EQ(first["matched"], false);
    // The first search finds nobody, so it is kept as a game of ann's with state -1 for the next
    // search to meet.
    EXPECT_EQ(call("Game List", ann, {{"LL", 1}})["gameList"][0]["s"], -1);
    Json second = call("MatchMake", bob, request(bob));
    ASSERT_EQ(second["matched"], true);
    // A match only names the game. Bob is in it once he sends the second request, with "matched"
    // true, this id, and a record that has his name in place of the computer player's.
    Id id = second["gId"];
    // bob takes the second place with his own record and sends it back.
    Json taken = startRecord(startCommand({{"ann", ann.accountId}, {"bob", bob.accountId, 1}}, "1,0"));
    Json reply = call("MatchMake", bob, {{"gameVarObj", taken}, {"vxId", bob.accountId}, {"matched", true}, {"gId", id}});
    ASSERT_EQ(reply["error"], "") << reply.dump();
    EXPECT_EQ(reply["cmd"], "Load Game");
    EXPECT_EQ(reply["m"], 1);
    EXPECT_EQ(reply["rId"], -1);
    EXPECT_EQ(call("MatchMake", eve, {{"gameVarObj", taken}, {"matched", true}, {"gId", id}})["error"] != "", true);

    // bob hosts the game's room and tells ann where it is; nothing is answered to bob.
    zone.userRooms[bob.userId] = 21;
    // Bob and the game are put in the same room, which is how the zone shows him as its host.
    zone.gameRooms[id] = 21;
    // Uses handle() directly because call() would count the missing reply as a failure.
    EXPECT_FALSE(requests->handle("MatchMade", bob, {{"vxId", ann.accountId}, {"uId", bob.userId}}, zone));
    ASSERT_EQ(zone.pushes.size(), 1u);
    EXPECT_EQ(zone.pushes[0].first, ann.accountId);
    EXPECT_EQ(zone.pushes[0].second["cmd"], "MatchMade");
    // The request names no room, so the number in ann's notice comes from the zone.
    EXPECT_EQ(zone.pushes[0].second["rId"], 21);
    // A notice for somebody outside the game goes nowhere.
    requests->handle("MatchMade", bob, {{"vxId", eve.accountId}, {"uId", bob.userId}}, zone);
    EXPECT_EQ(zone.pushes.size(), 1u);
    EXPECT_NE(call("MatchMake", guest, request(guest))["error"], "");
}

TEST_F(GameRequestsTest, RestartKeepsEverything) {
    Id id = liveGame();
    requests->appendGameCommand(id, ann.accountId, "cT=sT");
    call("Add Friend", ann, {{"n", "bob"}, {"fId", -1}});
    call("Map", ann, {{"op", "saveNew"}, {"mapItem", mapItem(-1, "Kept")}});
    store->addNewsItem("Server restarted for maintenance.", now);
    // Drops both objects and opens the file again, so whatever the checks below find must have
    // come from the database.
    restart();
    EXPECT_TRUE(requests->authenticate("ann", kAnnDigest).account);
    Json fields = requests->loginReplyFields(ann.accountId, 1);
    EXPECT_EQ(fields["mapList"][0]["name"], "Kept");
    EXPECT_EQ(fields["friends"][0]["n"], "bob");
    EXPECT_EQ(fields["newsItems"][0], "Server restarted for maintenance.");
    Json loaded = call("Load Game", bob, {{"gId", id}});
    EXPECT_NE(loaded["cL"].get<std::string>().find("<c>cT=sT</c>"), std::string::npos);
}

TEST_F(GameRequestsTest, MalformedParametersAreAnsweredNotFatal) {
    // Covers parameters that are not an object at all and known keys holding the wrong type, such
    // as text for an id or a number for a record.
    const Json junk[] = {Json(), Json::array({1, 2}), Json("text"), Json{{"gId", Json::object()}},
                         Json{{"vxId", "abc"}, {"LL", 1.5}, {"op", 3}, {"mapItem", "x"}, {"gameVarObj", 7}}};
    // Takes the names from the requests themselves, so a new command is tried as well. The replies
    // do not matter; an exception would fail the test. Ann is the caller so that commands closed
    // to guests get as far as their parameters.
    for (const std::string& cmd : requests->requestNames())
        for (const Json& params : junk) (void)requests->handle(cmd, ann, params, zone);
    EXPECT_FALSE(requests->handle("Unknown Request", ann, Json::object(), zone));
}

TEST_F(StoreRequestsTest, GuestLoginFields) {
    // Account 0 has no row to read, yet a guest still gets three heroes to play with. Their id is
    // 0 because they are not stored, and "lastLogin" is left out.
    Json fields = requests->loginReplyFields(0, 0);
    EXPECT_EQ(fields["vxId"], 0);
    EXPECT_FALSE(fields.contains("lastLogin"));
    EXPECT_EQ(fields["heroesList"].size(), 3u);
    EXPECT_EQ(fields["heroesList"][0]["id"], 0);
    EXPECT_EQ(call("Notify Update", guest, {{"vxId", 0}})["numActiveGames"], 0);
    zone.lobbyUsers = 4;
    EXPECT_EQ(call("Notify Update", guest, {{"vxId", 0}})["numChatUsers"], 4);
}

}  // namespace

// What one user can make others receive, and the replies that would grow with it: raw frames
// against the real server, as a hostile client sends them, and the client's own roads through
// the replies that now come in pages.
#include "ServerTestKit.hpp"

#include <deque>
#include <set>

using namespace vxtest;
using Json = nlohmann::json;

namespace {

// `count` guests in the chat lobby, from enough loopback addresses for the limits per address.
// All are asked in first, then their answers read.
std::vector<std::unique_ptr<Raw>> fillLobby(std::uint16_t port, int count) {
    // Guest i connects from entry i / 50 % 6, so the address changes after every 50 guests: guests
    // 0 to 49 use the first one, and guest 229 gives 229 / 50 = 4, the fifth. From guest 300 on
    // the list starts over.
    static const char* kFrom[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7"};
    std::vector<std::unique_ptr<Raw>> guests;
    for (int i = 0; i < count; ++i) {
        guests.push_back(std::make_unique<Raw>(port, kFrom[i / 50 % 6]));
        guests.back()->socket.loginGuest();
        guests.back()->socket.send({{"t", "joinRoom"}, {"room", "Main Lobby"}, {"password", ""}, {"spectator", false}});
    }
    // Hundreds of answers under the sanitizers take a while: a deadline of its own.
    constexpr int kFillMs = 30000;
    // The answers are read in the order the guests were made; the rest wait in their sockets. The
    // lobby is full only once the last joinOk has been read, which the callers need before they
    // count users. EXPECT is used because an ASSERT returns without a value and would not compile
    // in this function.
    for (auto& g : guests) {
        const auto login = g->reply("Login", kFillMs);
        EXPECT_TRUE(login);
        // The login went out through the bare socket, so the id is stored by hand here. It stays
        // -1 when no answer came, and the tests that compare ids then fail too.
        g->userId = login ? (*login)["data"].value("myUserId", -1) : -1;
        EXPECT_TRUE(g->type("joinOk", kFillMs));
    }
    return guests;
}

// Builds the record that CreateCustomAsync and MatchMake take. Players go into one string, fields
// parted by semicolons and players by commas, with t counting up from 0. An id of 0 sets iB to 1:
// {"Hostia", 7}, {"Computer 1", 0} becomes "n:Hostia;iB:0;...;t:0;...;vxId:7,n:Computer
// 1;iB:1;...;t:1;...;vxId:0".
Json startRecord(const std::vector<std::pair<std::string, int>>& players) {
    std::string list;
    int team = 0;
    for (const auto& [name, vxId] : players) {
        if (!list.empty()) list += ",";
        list += "n:" + name + ";iB:" + (vxId == 0 ? "1" : "0") + ";sZ:0;t:" + std::to_string(team++) +
                ";c:0;vxCId:1;g1CId:5;g2CId:6;vxHId:0;g1HId:0;g2HId:0;vxId:" + std::to_string(vxId);
    }
    // Only pS depends on the arguments; the other fields are the same in every record.
    return Json{{"cT", "sG"}, {"v", "1.8.7"}, {"sZ", 0},  {"tT", 0}, {"dE", 1}, {"r", "1"}, {"o", 1},
                {"t", 0},     {"hS", 2},      {"mL", "OO"}, {"mT", 2}, {"mP", 2}, {"mN", "Solace"},
                {"mId", 267}, {"pS", list},   {"rTO", "0,1"}, {"sS", "0,1"}, {"sT", "0"}};
}

// Starts the server with an idle limit of 120 seconds, four times the 30 seconds fillLobby gives a
// single answer, and makes accounts in bulk for the tests on friends and invitations.
class GrowthTest : public ServerFixture {
protected:
    // Filling a big lobby takes a while: nobody is closed for idling meanwhile.
    void SetUp() override {
        auto config = testConfig();
        config.idleTimeoutMs = 120'000;
        startServer(config);
    }
    // Members made in the store itself, as many as a test needs.
    std::vector<int> manyMembers(const std::string& prefix, int count) {
        // The id at index i belongs to the name prefix + i, counted from 0. The invitation test
        // relies on this when it pairs "Guestling" + i with invitees[i].
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) ids.push_back(addMember(prefix + std::to_string(i), "p"));
        return ids;
    }
};

}  // namespace

// ---- the chat lobby's user list ----

TEST_F(GrowthTest, ABigLobbyComesInPagesThatMakeUpTheRoomWithItsEntriesAndExits) {
    // Two sets are kept: inLobby is who really is in the room, seen is what a client would believe
    // from the messages alone. They must be equal at the end, though the room changes between the
    // pages.
    auto guests = fillLobby(port, 160);
    std::set<int> inLobby;
    for (const auto& g : guests) inLobby.insert(g->userId);

    Raw newcomer(port);
    ASSERT_GT(newcomer.guest().value("myUserId", -1), 0);
    inLobby.insert(newcomer.userId);
    const auto joined = newcomer.joinLobby();
    ASSERT_TRUE(joined && (*joined)["t"] == "joinOk");
    const Json& room = (*joined)["room"];
    EXPECT_EQ(room["userCount"], 161);
    ASSERT_TRUE(room.contains("usersNext")) << "a lobby of 161 users comes in pages";
    std::set<int> seen;
    for (const auto& u : room["users"]) seen.insert(u["id"].get<int>());
    // A page holds at most 100 users, and the first may add the joiner itself, hence 101. With 161
    // in the room at least 60 are left for later pages.
    EXPECT_LE(seen.size(), 101u);
    EXPECT_TRUE(seen.count(newcomer.userId)) << "the joiner finds itself on the first page";

    // Between the pages one user leaves and another comes: the exit and the entry come on their own.
    guests.front()->socket.send({{"t", "leaveRoom"}, {"roomId", room["id"]}});
    // The leaver may or may not have been on the first page. If it was, its exit takes it out of
    // seen; if not, erasing an absent id from a set does nothing.
    inLobby.erase(guests.front()->userId);
    Raw late(port);
    ASSERT_GT(late.guest().value("myUserId", -1), 0);
    ASSERT_TRUE(late.joinLobby());
    // The late user is in the room before the next page is asked for, so it may show up both as an
    // entry and on a page. The set keeps it once.
    inLobby.insert(late.userId);
    // What comes is taken in its order: entries, exits and pages together make the room.
    const auto take = [&](const Json& m) {
        if (m.value("t", "") == "userEnter") seen.insert(m["user"]["id"].get<int>());
        if (m.value("t", "") == "userLeave") seen.erase(m["userId"].get<int>());
    };
    // usersNext goes back to the server as "after", and each page gives the next such value in
    // "next". A negative value means that nothing is left.
    int after = room["usersNext"];
    for (int pages = 0; after >= 0; ++pages) {
        // A server that kept announcing further pages would otherwise hold the test in this loop
        // for good.
        ASSERT_LT(pages, 10);
        newcomer.socket.send({{"t", "getRoomUsers"}, {"roomId", room["id"]}, {"after", after}});
        std::optional<Json> page;
        while (!page) {
            // Any message is accepted, not just roomUsers, so that an entry or exit arriving ahead
            // of the page is applied in its place.
            auto m = newcomer.waitFor([](const Json&) { return true; });
            ASSERT_TRUE(m) << "no page";
            if ((*m)["t"] == "roomUsers") page = m;
            else take(*m);
        }
        EXPECT_EQ((*page)["roomId"], room["id"]);
        EXPECT_LE((*page)["users"].size(), 100u);
        for (const auto& u : (*page)["users"]) {
            // Ids strictly above "after" keep a page from repeating users of the one before it,
            // whoever came or left meanwhile.
            EXPECT_GT(u["id"].get<int>(), after) << "pages follow the ids";
            seen.insert(u["id"].get<int>());
        }
        after = (*page)["next"];
    }
    // Entries and exits can still follow the last page, so they are taken before the sets are
    // compared.
    for (const auto& m : newcomer.untilPing()) take(m);
    std::vector<int> missing, extra;
    // set_difference needs sorted input, which std::set provides. It runs both ways: users never
    // learned of, then users still believed to be there.
    std::set_difference(inLobby.begin(), inLobby.end(), seen.begin(), seen.end(), std::back_inserter(missing));
    std::set_difference(seen.begin(), seen.end(), inLobby.begin(), inLobby.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty() && extra.empty()) << missing.size() << " missing, first " << (missing.empty() ? 0 : missing[0])
                                                  << "; " << extra.size() << " extra, first " << (extra.empty() ? 0 : extra[0]);
}

// The three requests in the table are sent while the guest is in no room: one is well formed, one
// has the room id as a string, and one lacks "after".
TEST_F(GrowthTest, RoomUserPagesAreOnlyForTheOwnAnnouncedRoom) {
    Raw guest(port);
    ASSERT_GT(guest.guest().value("myUserId", -1), 0);
    const struct {
        Json request;
        const char* error;
    } cases[] = {
        {{{"t", "getRoomUsers"}, {"roomId", 2}, {"after", 0}}, "You are not in that room."},
        {{{"t", "getRoomUsers"}, {"roomId", "2"}, {"after", 0}}, "Malformed request."},
        {{{"t", "getRoomUsers"}, {"roomId", 2}}, "Malformed request."},
    };
    for (const auto& c : cases) {
        guest.socket.send(c.request);
        const auto r = guest.reply("getRoomUsers");
        ASSERT_TRUE(r) << c.request.dump();
        EXPECT_EQ((*r)["data"]["error"], c.error) << c.request.dump();
    }
    // In the lobby its pages come; the gateway room "Access" shows nobody its users.
    const auto joined = guest.joinLobby();
    ASSERT_TRUE(joined);
    const int lobby = (*joined)["room"]["id"];
    // Starting after -1 leaves out no id, so the guest alone makes up the whole first page, and
    // "next" is -1 at once.
    guest.socket.send({{"t", "getRoomUsers"}, {"roomId", lobby}, {"after", -1}});
    const auto page = guest.type("roomUsers");
    ASSERT_TRUE(page);
    ASSERT_EQ((*page)["users"].size(), 1u);
    EXPECT_EQ((*page)["users"][0]["id"], guest.userId);
    EXPECT_EQ((*page)["next"], -1);
    guest.socket.send({{"t", "joinRoom"}, {"room", "Access"}, {"password", ""}, {"spectator", false}});
    ASSERT_TRUE(guest.type("joinOk"));
    // The id of "Access" is taken to be the one just before the lobby's. The guest has joined that
    // room, yet gets the same refusal as for a room it is not in.
    guest.socket.send({{"t", "getRoomUsers"}, {"roomId", lobby - 1}, {"after", -1}});
    const auto refused = guest.reply("getRoomUsers");
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["data"]["error"], "You are not in that room.");
}

// The test never asks for a page; the client has to fetch them by itself after joining. With 230
// guests and the client there are 231 users, for example 101 + 100 + 30.
TEST_F(GrowthTest, TheClientGathersABigLobbysPages) {
    auto guests = fillLobby(port, 230);
    TestClient client;
    ASSERT_EQ(client.guest(port).value("error", "?"), "");
    client.client.joinRoom("Main Lobby");
    const auto joined = client.next(ServerEventType::JoinRoom);
    ASSERT_TRUE(joined);
    EXPECT_LE(joined->room.users.size(), 101u);
    std::size_t users = joined->room.users.size();
    // Adding up page sizes works because nobody enters or leaves during this test. A page that
    // fails to come ends the loop through the assertion.
    while (users < 231) {
        const auto page = client.next(ServerEventType::RoomUsersPage);
        ASSERT_TRUE(page) << users << " of 231 users known";
        users += page->room.users.size();
    }
    // The events carried single pages; the room kept by the client must have been put together
    // from them.
    const auto* active = client.client.getActiveRoom();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->users.size(), 231u);
    std::set<int> ids;
    for (const auto& u : active->users) ids.insert(u.id);
    // The size of the list alone would also fit one user listed twice and another missing. 231
    // different ids rule that out.
    EXPECT_EQ(ids.size(), 231u) << "no user twice";
    for (const auto& g : guests) EXPECT_TRUE(ids.count(g->userId));
}

// ---- user variables ----

TEST_F(GrowthTest, AUserCannotMakeEveryNewcomersJoinTooLargeToRead) {
    // Thirty-one guests each try 96 variables of 2,000 bytes.
    auto guests = fillLobby(port, 31);
    // One batch is 48 values of 2,000 bytes, 96,000 bytes, past both the count of 16 and the 4,096
    // bytes. Were everything kept, 31 guests with 96 such values would add 5,952,000 bytes to each
    // join answer.
    const std::string big(2000, 'x');
    for (auto& g : guests) {
        for (int batch = 0; batch < 2; ++batch) {
            Json vars = Json::array();
            // The second batch runs from v48 to v95, so it asks for new variables instead of
            // overwriting the first 48.
            for (int i = 0; i < 48; ++i) vars.push_back({"v" + std::to_string(batch * 48 + i), big});
            g->socket.send({{"t", "setUserVars"}, {"vars", vars}});
            const auto r = g->reply("setUserVars");
            ASSERT_TRUE(r);
            EXPECT_EQ((*r)["data"]["error"], "A user may hold at most 16 variables of 4096 bytes in all.");
        }
    }
    Raw newcomer(port);
    ASSERT_GT(newcomer.guest().value("myUserId", -1), 0);
    const auto joined = newcomer.joinLobby();
    ASSERT_TRUE(joined) << "the newcomer was " << (newcomer.closed ? "disconnected" : "not answered");
    EXPECT_EQ((*joined)["room"]["users"].size(), 32u);
    // The join answer lists all 32 users, so it shows whether their variables have swollen it.
    EXPECT_LT(newcomer.largest, 64u * 1024);
}

// The writer changes its variables, and the other user in the lobby shows what the room is told:
// an accepted write reaches it as userVars, a refused one must not.
TEST_F(GrowthTest, UserVariablesWithinTheLimitsAreKeptAndAWritePastThemChangesNothing) {
    Raw writer(port), other(port);
    ASSERT_GT(writer.guest().value("myUserId", -1), 0);
    ASSERT_GT(other.guest().value("myUserId", -1), 0);
    ASSERT_TRUE(writer.joinLobby());
    ASSERT_TRUE(other.joinLobby());
    // What the joins caused is read away first, so the next userVars belongs to the write below.
    other.untilPing();
    Json sixteen = Json::array();
    // Sixteen values of 200 bytes are 3,200 bytes, and the names k0 to k15 add 38: the count is at
    // its limit and the bytes are below theirs.
    for (int i = 0; i < 16; ++i) sixteen.push_back({"k" + std::to_string(i), std::string(200, 'a')});
    writer.socket.send({{"t", "setUserVars"}, {"vars", sixteen}});
    const auto seen = other.type("userVars");
    ASSERT_TRUE(seen);
    EXPECT_EQ((*seen)["changed"].size(), 16u);

    const struct {
        const char* what;
        Json vars;
    } refused[] = {
        {"a seventeenth variable", Json::array({Json::array({"k16", "b"})})},
        {"values past the bytes", Json::array({Json::array({"k0", std::string(1100, 'c')})})},
    };
    // Each case breaks one limit only. k16 would be a seventeenth variable of very few bytes; k0
    // with 1,100 bytes keeps the count at 16 but makes 15 * 200 + 1,100 = 4,100 bytes.
    for (const auto& c : refused) {
        writer.socket.send({{"t", "setUserVars"}, {"vars", c.vars}});
        const auto r = writer.reply("setUserVars");
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ((*r)["data"]["error"], "A user may hold at most 16 variables of 4096 bytes in all.") << c.what;
    }
    for (const auto& m : other.untilPing()) EXPECT_NE(m.value("t", ""), "userVars") << "a refused write changes nothing";
    // Taking one away and writing another in one write is within the limits.
    writer.socket.send({{"t", "setUserVars"}, {"vars", Json::array({Json::array({"k0", nullptr}), Json::array({"k16", "b"})})}});
    // A null value removes a variable. The limits are applied to the outcome of the whole write:
    // without k0 and with k16 there are again 16, while k16 on its own was refused above.
    const auto swapped = other.type("userVars");
    ASSERT_TRUE(swapped);
    EXPECT_FALSE((*swapped)["user"]["vars"].contains("k0"));
    EXPECT_EQ((*swapped)["user"]["vars"]["k16"], "b");
}

// ---- friend requests ----

TEST_F(GrowthTest, WaitingFriendRequestsAreCappedForTheAskerAndTheAsked) {
    const int target = addMember("Targa", "t");
    const auto askers = manyMembers("Asker", 200);
    // The 200 requests go straight into the store, so no asker needs a connection. The next one,
    // from Latecomer, goes over the wire and meets the cap.
    for (int id : askers) ASSERT_EQ(storage->addFriend(id, target), server::storage::AddFriendResult::Requested);
    const int late = addMember("Latecomer", "l");
    Raw lateWire(port);
    ASSERT_EQ(lateWire.member("Latecomer", "l").value("error", "?"), "");
    EXPECT_EQ(lateWire.request("Add Friend", Json{{"vxId", late}, {"fId", target}})["error"],
              "Targa has too many friend requests waiting. Try again later.");
    EXPECT_FALSE(storage->friendState(late, target)) << "the refused request is not kept";

    // The asked member still answers what waits: accepting one makes friends.
    Raw targetWire(port);
    ASSERT_EQ(targetWire.member("Targa", "t").value("error", "?"), "");
    // A request back to someone who already asked counts as the acceptance, and a full list of
    // waiting requests does not stand in its way.
    EXPECT_EQ(targetWire.request("Add Friend", Json{{"vxId", target}, {"fId", askers[0]}})["error"], "");
    EXPECT_EQ(storage->friendState(target, askers[0]), server::storage::FriendState::Friends);

    // One member's own unanswered requests stop at a hundred.
    const auto others = manyMembers("Other", 101);
    // The refused request to Targa was not stored, so Latecomer starts from none: others[0] to
    // others[99] fill the hundred, and others[100] is the first too many.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(lateWire.request("Add Friend", Json{{"vxId", late}, {"fId", others[i]}})["error"], "") << i;
    EXPECT_EQ(lateWire.request("Add Friend", Json{{"vxId", late}, {"fId", others[100]}})["error"],
              "You have 100 friend requests waiting for an answer. Wait for answers or withdraw some first.");
}

TEST_F(GrowthTest, ALongFriendsListComesInPagesAndTheLoginStaysReadable) {
    // Kept before the caps, or grown as friends: 1,234 entries.
    const int owner = addMember("Owena", "o");
    const auto friends = manyMembers("Pal", 1234);
    // Made in the store, because over the wire the requests to one member stop at 200. The
    // comparison at the end needs all 1,234 to be kept.
    for (int id : friends) storage->addFriend(id, owner);
    Raw wire(port);
    const Json login = wire.member("Owena", "o");
    ASSERT_EQ(login.value("error", "?"), "") << "the member is not locked out";
    ASSERT_EQ(login["friends"].size(), 500u);
    ASSERT_EQ(login["friendsNext"], 500);
    std::set<int> seen;
    for (const auto& f : login["friends"]) seen.insert(f["fId"].get<int>());
    // The login brought entries 0 to 499. The pages from 500 and from 1000 bring 500 and 234 more;
    // a missing friendsNext reads as -1 and ends the loop.
    for (std::int64_t from = 500; from >= 0;) {
        const Json page = wire.request("Get Friends", Json{{"vxId", owner}, {"from", from}});
        ASSERT_EQ(page["error"], "") << page.dump();
        EXPECT_EQ(page["from"], from);
        for (const auto& f : page["friends"]) seen.insert(f["fId"].get<int>());
        from = page.value("friendsNext", -1);
    }
    // Compared as sets: nobody is missing and no stranger is listed, in whatever order the entries
    // came.
    EXPECT_EQ(seen, std::set<int>(friends.begin(), friends.end()));
    EXPECT_LT(wire.largest, 256u * 1024);
    // A request without a start is the first page, as before.
    EXPECT_EQ(wire.request("Get Friends", Json{{"vxId", owner}})["friends"].size(), 500u);
}

// ---- invitations and searches ----

TEST_F(GrowthTest, OpenInvitationsAndSearchesOfOneMemberAreCapped) {
    // Twenty invitations fill the cap, and the twenty-first invitee is there for the refusal.
    const int host = addMember("Hostia", "h");
    const auto invitees = manyMembers("Guestling", 21);
    Raw wire(port);
    ASSERT_EQ(wire.member("Hostia", "h").value("error", "?"), "");
    for (int i = 0; i < 20; ++i) {
        const Json r = wire.request("CreateCustomAsync",
                                    startRecord({{"Hostia", host}, {"Guestling" + std::to_string(i), invitees[i]}}));
        ASSERT_EQ(r["error"], "") << i << r.dump();
    }
    EXPECT_EQ(wire.request("CreateCustomAsync", startRecord({{"Hostia", host}, {"Guestling20", invitees[20]}}))["error"],
              "You have 20 invitations waiting for answers. Wait for answers before inviting again.");
    // A count of 20, not 21, shows that the refused invitation left no game in the store.
    EXPECT_EQ(storage->createdGameCount(host, server::storage::GameStatus::Invited), 20);

    for (int i = 0; i < 5; ++i) {
        // With only a computer entry beside the host no opponent is found, so each search stays
        // open and counts. Searches have their own cap: five are accepted although 20 invitations
        // are still waiting.
        const Json r = wire.request(
            "MatchMake", Json{{"gameVarObj", startRecord({{"Hostia", host}, {"Computer 1", 0}})}, {"vxId", host}, {"matched", false}});
        ASSERT_EQ(r["error"], "") << i << r.dump();
        EXPECT_EQ(r["matched"], false);
    }
    EXPECT_EQ(wire.request("MatchMake", Json{{"gameVarObj", startRecord({{"Hostia", host}, {"Computer 1", 0}})},
                                             {"vxId", host},
                                             {"matched", false}})["error"],
              "You are already searching for 5 games. Wait for an opponent before searching again.");
    EXPECT_EQ(storage->createdGameCount(host, server::storage::GameStatus::Searching), 5);
}

#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "storage/PasswordHasher.hpp"
#include "storage/Storage.hpp"

namespace server::requests {

using Json = nlohmann::json;
using storage::Id;

// Who sent a request, as the zone knows it: never what the request says about itself.
struct Caller {
    int userId = -1;
    Id accountId = 0;  // 0 for a guest
    std::string name;
};

// What the requests need to know of the zone's rooms and users.
class ZoneView {
public:
    virtual ~ZoneView() = default;
    // The room that holds a recorded game now, -1 when none.
    virtual int roomOfGame(Id gameId) = 0;
    // The room a user is in, -1 when none.
    virtual int roomOfUser(int userId) = 0;
    virtual int usersInRoom(const std::string& roomName) = 0;
    // Sends an object-form notice to the user logged in with that account; false when offline.
    virtual bool pushToAccount(Id accountId, const Json& data) = 0;
    // Writes server-owned user variables of the user logged in with that account, for the room to see.
    virtual void setAccountVariables(Id accountId, const Json& vars) = 0;
    // True when the game really ran on the server: the reporter and every named member sat in
    // the room that played it, and it ended there.
    virtual bool gameRan(Id gameId, int reporterUserId, const std::vector<Id>& memberIds) = 0;
};

// What the battle rules made of a recorded game's command list, played again on the server.
struct BattleOutcome {
    bool ended = false;        // the battle reached its end
    std::vector<int> results;  // per player of the start command: 1 won, 0 lost
    std::string error;         // not empty when the list could not be played
    // The battle's own end-of-game report, as the players' programs make it ("players" with
    // "vE", "heroes" with their counters); null when the rules gave none.
    Json report;
};

// The settings of the stored part of the server.
struct StoreSettings {
    int mapSlots = 10;
    std::vector<int> rosterClassIds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    int newsItems = 10;
    int gameListSpan = 30;
    std::int64_t registrationTokenSeconds = 300;
};

// The extension requests that read and change what the server keeps: accounts, friends,
// statistics, leaderboards, maps, recorded and asynchronous games and match-making. Each handler
// answers one reply record with `cmd` and `error`, or nothing where the protocol has no reply.
class StoreRequests {
public:
    using Clock = std::function<std::int64_t()>;

    StoreRequests(storage::Storage& store, const storage::PasswordHasher& hasher, StoreSettings settings, Clock clock);

    // The names of the requests handled here, for registration with the zone.
    std::vector<std::string> requestNames() const;
    // Answers one request; nothing for a name not handled here or a request without reply.
    std::optional<Json> handle(const std::string& cmd, const Caller& caller, const Json& params, ZoneView& zone);

    // ---- login, used by the zone's own login ----
    struct LoginCheck {
        std::optional<storage::Account> account;  // nothing when refused
    };
    // Checks a member login: the digest against the kept hash, or a one-use registration token.
    LoginCheck authenticate(const std::string& name, const std::string& digest);
    // The account fields of the "Login" reply; for a guest (account 0) the guest's defaults.
    Json loginReplyFields(Id accountId, std::int64_t previousLogin);
    // The server-owned user variables of a member: ratings, wins, losses and avatar.
    Json userVariables(Id accountId);
    // A command of a recorded game sent on the "cmd" channel; false when refused.
    bool appendGameCommand(Id gameId, Id accountId, const std::string& text);
    // The same, with the reason a player reads when it is refused; empty when kept.
    std::string keepGameCommand(Id gameId, Id accountId, const std::string& text);

    // ---- "RecordGameStats", in two steps around a replay of the battle ----
    // Plays a command list with the battle rules; set by the server, and by tests.
    using Referee = std::function<BattleOutcome(const std::string& commandList)>;
    void setReferee(Referee referee) { referee_ = std::move(referee); }
    // The checks that need no replay; a failure reply, or nothing with the game's recorded
    // command list in `commandList`.
    std::optional<Json> reportedBattle(const Caller& caller, const Json& params, ZoneView& zone,
                                       std::string& commandList);
    // Takes the report when the replay of the recorded battle ended with the reported results.
    std::optional<Json> takeGameReport(const Caller& caller, const Json& params, ZoneView& zone,
                                       const BattleOutcome& outcome);

    // ---- the slow requests, whose hashing the server runs off its network thread ----
    // "Registration" with the password's hash already made (empty when the digest was not one).
    std::optional<Json> registerAccount(const Caller& caller, const Json& params, const std::string& passwordHash);
    // "Account Change" "Password" after the old password was checked and the new one hashed.
    std::optional<Json> finishPasswordChange(const Caller& caller, const Json& params, bool oldMatches,
                                             const std::string& newHash);

private:
    using Handler = std::optional<Json> (StoreRequests::*)(const Caller&, const Json&, ZoneView&);

    std::optional<Json> registration(const Caller&, const Json&, ZoneView&);
    std::optional<Json> getFriends(const Caller&, const Json&, ZoneView&);
    std::optional<Json> addFriend(const Caller&, const Json&, ZoneView&);
    std::optional<Json> removeFriend(const Caller&, const Json&, ZoneView&);
    std::optional<Json> accountChange(const Caller&, const Json&, ZoneView&);
    std::optional<Json> gameStats(const Caller&, const Json&, ZoneView&);
    std::optional<Json> leaderboard(const Caller&, const Json&, ZoneView&);
    std::optional<Json> gameList(const Caller&, const Json&, ZoneView&);
    std::optional<Json> loadGame(const Caller&, const Json&, ZoneView&);
    std::optional<Json> loadInvite(const Caller&, const Json&, ZoneView&);
    std::optional<Json> createGameRecord(const Caller&, const Json&, ZoneView&);
    std::optional<Json> createCustomAsync(const Caller&, const Json&, ZoneView&);
    std::optional<Json> gameInviteReply(const Caller&, const Json&, ZoneView&);
    std::optional<Json> matchMake(const Caller&, const Json&, ZoneView&);
    std::optional<Json> matchMade(const Caller&, const Json&, ZoneView&);
    std::optional<Json> recordGameStats(const Caller&, const Json&, ZoneView&);
    std::optional<Json> mapRequest(const Caller&, const Json&, ZoneView&);
    std::optional<Json> loadMap(const Caller&, const Json&, ZoneView&);
    std::optional<Json> notifyUpdate(const Caller&, const Json&, ZoneView&);

    // A failure when a start command's player records name members otherwise than the accounts.
    std::optional<Json> playerRecordsRefusal(const std::vector<storage::GamePlayer>& players);
    // The page of the friends list from `from` on; `next` is where the next page starts, or -1.
    Json friendsJson(Id accountId, std::int64_t from, std::int64_t& next);
    Json rosterJson(Id accountId);
    Json loadGameReply(const storage::LoadedGame& loaded, int roomId);

    storage::Storage& store_;
    const storage::PasswordHasher& hasher_;
    StoreSettings settings_;
    Clock clock_;
    std::map<std::string, Handler> handlers_;
    Referee referee_;
};

}  // namespace server::requests

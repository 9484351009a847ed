/*
 * Puts the account and game store behind the zone. attach gives the zone one handler per stored
 * request, and most of these run at once under mutex_ and reply through the zone. Registration,
 * password change and game reports instead go through Zone::runSlow: the hash or battle replay
 * runs on a worker without the lock, and a second callback on the zone's thread takes the lock and
 * finishes the request. The two halves share nothing but the Json result and the values they
 * captured. The remaining methods answer the zone's direct questions about logins, players and
 * turns, several of them turning a storage error into a neutral value.
 */
#include "StoreBridge.hpp"

#include "GameReferee.hpp"
#include "requests/Params.hpp"

#include <chrono>

namespace vxserver {

namespace {

namespace storage = server::storage;
namespace requests = server::requests;

// Whole seconds, the unit of every time passed to the store from here. requests_ gets this
// function as its clock, so login tokens and new accounts are measured by the same time as the
// requests.
std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// An unlisted role falls to Member, so a value this switch does not know gives the fewest rights.
AccountRole roleOf(storage::AccountRole role) {
    switch (role) {
        case storage::AccountRole::Moderator: return AccountRole::Moderator;
        case storage::AccountRole::Administrator: return AccountRole::Administrator;
        default: return AccountRole::Member;
    }
}

storage::AccountRole storedRole(AccountRole role) {
    switch (role) {
        case AccountRole::Moderator: return storage::AccountRole::Moderator;
        case AccountRole::Administrator: return storage::AccountRole::Administrator;
        default: return storage::AccountRole::Member;
    }
}

// The zone as the stored requests see it.
class ZoneAdapter final : public requests::ZoneView {
public:
    // Keeps a reference only, so an adapter must not outlive the call it was made for; the
    // handlers build one on the stack each time they need it.
    explicit ZoneAdapter(Zone& zone) : zone_(zone) {}
    int roomOfGame(storage::Id gameId) override { return zone_.roomOfGame(gameId); }
    int roomOfUser(int userId) override { return zone_.roomOfUser(userId); }
    int usersInRoom(const std::string& roomName) override { return zone_.usersInRoom(roomName); }
    bool pushToAccount(storage::Id accountId, const requests::Json& data) override {
        return zone_.pushToAccount(accountId, data);
    }
    void setAccountVariables(storage::Id accountId, const requests::Json& vars) override {
        zone_.setAccountVariables(accountId, vars);
    }
    // The answer comes from the zone's own notes of who sat in the game's room, not from anything
    // the reporter sent.
    bool gameRan(storage::Id gameId, int reporterUserId, const std::vector<storage::Id>& memberIds) override {
        return zone_.gameRanFor(gameId, reporterUserId, memberIds);
    }

private:
    Zone& zone_;
};

}  // namespace

// Members are set up in the order the header declares them, so settings_ takes its copy before the
// argument is moved into requests_, and hasher_ exists before requests_ receives it. createAccount
// needs the copy later.
StoreBridge::StoreBridge(storage::Storage& storage, storage::PasswordHasher::Cost cost,
                         requests::StoreSettings settings)
    : storage_(storage), hasher_(cost), settings_(settings), requests_(storage, hasher_, std::move(settings), unixNow) {}

StoreBridge::~StoreBridge() { GameReferee::dropKeptState(); }

// The handlers capture this, so the bridge must live as long as the zone can still call them. The
// name is captured by value because the loop variable ends with each pass.
void StoreBridge::attach(Zone& zone) {
    for (const auto& name : requests_.requestNames()) {
        zone.registerExtension(name, [this, name](Zone& z, int userId, const Json& params) {
            const auto user = z.userSummary(userId);
            if (!user) return;
            // Identity is taken from the zone's record of the session, never from the request's
            // fields, so a client cannot act for another account by naming it.
            const requests::Caller caller{user->id, user->vxId, user->name};
            // Password hashing is slow: it runs on a worker, never on the network thread.
            if (name == "Registration") return startRegistration(z, caller, params);
            // Of the account changes only the password one needs a hash; the other operations go
            // on to the common road below.
            if (name == "Account Change" && requests::textParam(params, "op") == "Password")
                return startPasswordChange(z, caller, params);
            // The battle is played again before its results are taken: on a worker too.
            if (name == "RecordGameStats") return startGameReport(z, caller, params);
            ZoneAdapter view(z);
            std::optional<Json> reply;
            {
                // The lock covers the store's work alone. It is released before the zone sends the
                // reply or binds a room.
                std::lock_guard lock(mutex_);
                reply = requests_.handle(name, caller, params, view);
            }
            // An empty result means the request has no answer to send, which is different from an
            // answer with an empty error.
            if (!reply) return;
            // A record made from a game room is that room's game: its commands are kept from there.
            if (name == "CreateGameRecord" && reply->value("error", "") == "" && reply->contains("id") &&
                (*reply)["id"].is_number_integer())
                z.bindRoomToRecord(userId, (*reply)["id"].get<int>());
            z.replyObject(userId, std::move(*reply));
        });
    }
}

// The address's slot is taken before any hashing, so a refused registration costs no worker time.
// The slot stays spent even when the registration fails later on.
void StoreBridge::startRegistration(Zone& zone, const requests::Caller& caller, const Json& params) {
    if (!zone.takeRegistrationSlot(caller.userId))
        return zone.replyObject(caller.userId, Json{{"cmd", "Registration"},
                                                    {"error", "Too many registrations from your address. Please try again later."}});
    const std::string digest = requests::textParam(params, "password");
    zone.runSlow(
        caller.userId, "Registration",
        [this, digest] {
            // A text that is not a digest is not hashed; it travels on as an empty hash, and
            // registerAccount gives the verdict. The same empty hash arrives when the job threw,
            // since runSlow's result then has no "hash".
            return Json{{"hash", storage::PasswordHasher::isDigest(digest) ? hasher_.hash(digest) : std::string()}};
        },
        [this, caller, params](Zone& z, int userId, const Json& result) {
            std::optional<Json> reply;
            {
                std::lock_guard lock(mutex_);
                try {
                    reply = requests_.registerAccount(caller, params, result.value("hash", ""));
                } catch (const storage::StorageError&) {
                    reply = Json{{"error", "The server could not complete the request. Please try again later."}};
                }
            }
            if (reply) {
                // The reply needs both fields whatever the store returned: "cmd" names the request
                // it answers, and an empty "error" stands for success.
                if (!reply->contains("cmd")) (*reply)["cmd"] = "Registration";
                if (!reply->contains("error")) (*reply)["error"] = "";
                z.replyObject(userId, std::move(*reply));
            }
        });
}

// Runs in three steps: refuse while too many wrong passwords are counted, compare and hash on a
// worker, then store the new hash on the zone's thread. A guest (account 0) skips the wait. The
// seconds shown are rounded up: 1500 ms gives (1500 + 999) / 1000 = 2.
void StoreBridge::startPasswordChange(Zone& zone, const requests::Caller& caller, const Json& params) {
    const std::string oldDigest = requests::textParam(params, "oldPassword");
    const std::string newDigest = requests::textParam(params, "newPassword");
    if (const int wait = zone.passwordCheckWaitMs(caller.userId); wait > 0 && caller.accountId != 0)
        return zone.replyObject(caller.userId,
                                Json{{"cmd", "Account Change"},
                                     {"op", "Password"},
                                     {"error", "Too many wrong passwords. Try again in " +
                                                   std::to_string((wait + 999) / 1000) + " seconds."}});
    zone.runSlow(
        caller.userId, "Account Change",
        [this, accountId = caller.accountId, oldDigest, newDigest] {
            std::optional<std::string> stored;
            if (accountId != 0) {
                // Held only while the stored hash is read. The slow comparison below works on the
                // copy, so other requests can reach the store meanwhile.
                std::lock_guard lock(mutex_);
                stored = storage_.passwordHash(accountId);
            }
            const bool matches = stored && hasher_.verify(*stored, oldDigest);
            // With nothing to compare, an equal amount of hashing is still done, so the time taken
            // does not tell the cases apart.
            if (!stored) hasher_.verifyAgainstNothing(oldDigest);
            // The new digest is hashed only after the old one matched. A match with an unusable
            // new digest gives "matches" true and an empty hash, which finishPasswordChange can
            // tell from a wrong password.
            const std::string fresh =
                matches && storage::PasswordHasher::isDigest(newDigest) ? hasher_.hash(newDigest) : std::string();
            return Json{{"matches", matches}, {"hash", fresh}};
        },
        [this, caller, params](Zone& z, int userId, const Json& result) {
            // Wrong guesses here count with failed logins, so this request is no way round the
            // login back-off. Guests have no password to guess and are left out.
            if (caller.accountId != 0) z.notePasswordCheck(userId, result.value("matches", false));
            std::optional<Json> reply;
            {
                std::lock_guard lock(mutex_);
                try {
                    reply = requests_.finishPasswordChange(caller, params, result.value("matches", false),
                                                           result.value("hash", ""));
                } catch (const storage::StorageError&) {
                    reply = Json{{"error", "The server could not complete the request. Please try again later."}};
                }
            }
            if (reply) {
                (*reply)["cmd"] = "Account Change";
                if (!reply->contains("error")) (*reply)["error"] = "";
                z.replyObject(userId, std::move(*reply));
            }
        });
}

// First the store checks the report and hands out the battle's command list, then a worker replays
// the list, then the store takes the results. The store is locked in the first and last step but
// not during the replay.
void StoreBridge::startGameReport(Zone& zone, const requests::Caller& caller, const Json& params) {
    // Holds the zone by reference and is used only before this method returns; the later callback
    // gets its own Zone argument.
    auto reply = [&zone, userId = caller.userId](Json r) {
        r["cmd"] = "RecordGameStats";
        if (!r.contains("error")) r["error"] = "";
        zone.replyObject(userId, std::move(r));
    };
    const Json fault{{"error", "The server could not complete the request. Please try again later."}};
    std::string list;
    std::optional<Json> refused;
    {
        ZoneAdapter view(zone);
        std::lock_guard lock(mutex_);
        try {
            // A value here is an answer to send at once. None means the report may go on and
            // `list` holds the battle to replay.
            refused = requests_.reportedBattle(caller, params, view, list);
        } catch (const storage::StorageError&) {
            refused = fault;
        }
    }
    if (refused) return reply(std::move(*refused));
    zone.runSlow(
        caller.userId, "RecordGameStats",
        [list = std::move(list)] {
            // The job owns its list and touches neither store nor zone, so it needs no lock.
            const requests::BattleOutcome outcome = GameReferee::replay(list);
            return Json{{"ended", outcome.ended},
                        {"results", outcome.results},
                        {"error", outcome.error},
                        {"report", outcome.report}};
        },
        [this, caller, params, fault](Zone& z, int userId, const Json& result) {
            requests::BattleOutcome outcome;
            outcome.ended = result.value("ended", false);
            // "failed" is what runSlow reports when the job threw. The outcome then keeps ended
            // false and carries a fixed error text.
            outcome.error = result.value("failed", false) ? "the replay failed" : result.value("error", "");
            // An entry that is not an integer becomes 0 instead of being skipped, so the later
            // results keep their positions.
            if (result.contains("results") && result["results"].is_array())
                for (const auto& r : result["results"]) outcome.results.push_back(r.is_number_integer() ? r.get<int>() : 0);
            if (result.contains("report")) outcome.report = result["report"];
            std::optional<Json> taken;
            {
                ZoneAdapter view(z);
                std::lock_guard lock(mutex_);
                try {
                    taken = requests_.takeGameReport(caller, params, view, outcome);
                } catch (const storage::StorageError&) {
                    taken = fault;
                }
            }
            if (!taken) return;
            (*taken)["cmd"] = "RecordGameStats";
            if (!taken->contains("error")) (*taken)["error"] = "";
            z.replyObject(userId, std::move(*taken));
        });
}

// Guests are turned away before the store is asked. A storage error reads as "not a player", so
// the zone then refuses to bind the room.
bool StoreBridge::isGamePlayer(int recordId, int accountId) {
    std::lock_guard lock(mutex_);
    try {
        return accountId > 0 && storage_.isParticipant(recordId, accountId);
    } catch (const storage::StorageError&) {
        return false;
    }
}

// The result is indexed by seat, counting from 0: players Bob in seat 1 and Ann in seat 0 give
// {"Ann", "Bob"}. A seat outside the list is skipped and leaves an empty name. An unknown game or
// a storage error gives an empty list.
std::vector<std::string> StoreBridge::gamePlayerNames(int recordId) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    try {
        if (auto game = storage_.game(recordId)) {
            names.resize(game->players.size());
            for (const auto& p : game->players)
                if (p.seat >= 0 && static_cast<std::size_t>(p.seat) < names.size()) names[p.seat] = p.name;
        }
    } catch (const storage::StorageError&) {
    }
    return names;
}

// The same check as the stored requests' own, with the slow hash outside the lock.
std::optional<Account> StoreBridge::authenticate(const std::string& name, const std::string& loginDigest) {
    std::optional<storage::Account> account;
    std::optional<std::string> stored;
    bool byToken = false;
    try {
        // Account, token and hash are read under one lock, which is released before the slow
        // comparison.
        std::lock_guard lock(mutex_);
        account = storage_.accountByName(name);
        if (account && storage::PasswordHasher::isDigest(loginDigest)) {
            // The one-use token of a registration reply stands in for the digest once.
            byToken = storage_.takeLoginToken(storage::PasswordHasher::tokenDigest(loginDigest), unixNow()) ==
                      account->id;
            // The token counts only when it belongs to this very account. Otherwise the stored
            // hash is fetched for the ordinary check.
            if (!byToken) stored = storage_.passwordHash(account->id);
        }
    } catch (const storage::StorageError&) {
        return std::nullopt;
    }
    if (!account || !storage::PasswordHasher::isDigest(loginDigest)) {
        hasher_.verifyAgainstNothing(loginDigest);  // as slow as a real check, so names cannot be probed
        return std::nullopt;
    }
    if (!byToken) {
        if (!stored || !hasher_.verify(*stored, loginDigest)) return std::nullopt;
        // The digest is at hand only during a login, so this is the moment to renew a hash. The
        // new one is computed before the lock is taken again.
        if (hasher_.needsRehash(*stored)) {
            const auto fresh = hasher_.hash(loginDigest);
            std::lock_guard lock(mutex_);
            storage_.setPasswordHash(account->id, fresh);
        }
    }
    Account out;
    out.id = static_cast<int>(account->id);
    out.name = account->name;
    out.role = roleOf(account->role);
    out.lastLogin = account->lastLogin;
    return out;
}

// A time that cannot be stored is dropped, so the login itself still goes through.
void StoreBridge::markLogin(int accountId, std::int64_t when) {
    std::lock_guard lock(mutex_);
    try {
        storage_.recordLogin(accountId, when);
    } catch (const storage::StorageError&) {
    }
}

// An empty object on failure leaves the zone's default reply fields in place, so the user can
// still log in.
nlohmann::json StoreBridge::loginReplyFields(const Account& account) {
    std::lock_guard lock(mutex_);
    try {
        return requests_.loginReplyFields(account.id, account.lastLogin);
    } catch (const storage::StorageError&) {
        return Json::object();
    }
}

nlohmann::json StoreBridge::userVariables(const Account& account) {
    std::lock_guard lock(mutex_);
    try {
        return requests_.userVariables(account.id);
    } catch (const storage::StorageError&) {
        return Json::object();
    }
}

// An empty text means the command was kept; any other is the reason, which the zone sends to the
// player.
std::string StoreBridge::appendGameCommand(int recordId, int accountId, const std::string& command) {
    std::lock_guard lock(mutex_);
    return requests_.keepGameCommand(recordId, accountId, command);
}

bool StoreBridge::isAsyncGame(int recordId) {
    std::lock_guard lock(mutex_);
    try {
        const auto game = storage_.game(recordId);
        return game && game->async;
    } catch (const storage::StorageError&) {
        return false;
    }
}

// Runs on a worker when the zone has them. Only the reading of the command list is locked; the
// referee works on the copy. The mark for clockless play goes right after the opening tag:
// "<c>cT=x" becomes "<c>async=1|cT=x". An empty return lets the command through.
std::string StoreBridge::turnRefusal(int recordId, int accountId, const std::string& command) {
    std::string list;
    {
        std::lock_guard lock(mutex_);
        try {
            list = storage_.commandList(recordId);
        } catch (const storage::StorageError&) {
            return "The server could not read game #" + std::to_string(recordId) +
                   ". Please try again later.";
        }
    }
    // An asynchronous game is played without a clock, as its players' programs run it.
    if (list.rfind("<c>", 0) == 0) list.insert(3, "async=1|");
    return GameReferee::turnRefusal(list, accountId, command);
}

// Nothing is returned for a malformed digest or name as well as for an account the store does not
// make. The hash is computed before the lock is taken.
std::optional<int> StoreBridge::createAccount(const std::string& name, const std::string& loginDigest,
                                              AccountRole role) {
    if (!storage::PasswordHasher::isDigest(loginDigest) || !requests::isAcceptableUserName(name)) return std::nullopt;
    storage::NewAccount account;
    account.name = name;
    account.passwordHash = hasher_.hash(loginDigest);
    account.role = storedRole(role);
    // The same roster and map slots as a registered member gets.
    account.rosterClassIds = settings_.rosterClassIds;
    account.mapSlots = settings_.mapSlots;
    account.now = unixNow();
    std::lock_guard lock(mutex_);
    const auto id = storage_.createAccount(account);
    if (!id) return std::nullopt;
    return static_cast<int>(*id);
}

}  // namespace vxserver

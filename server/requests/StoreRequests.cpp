/*
 * Answers the requests that need stored data: accounts, friends, statistics, recorded games and
 * maps. `handle` finds the handler in one table, runs it and completes its reply; a handler checks
 * the caller and the parameters, then works on the store, and asks the zone about rooms and users
 * online. A refusal is an ordinary reply with its "error" filled. Account id 0 stands for a guest
 * throughout. Registration, password change and battle results each keep their closing step in a
 * method of its own, so the slow hashing or replay before it can be done apart.
 */
#include "requests/StoreRequests.hpp"

#include <algorithm>

#include "core/FlatRecord.hpp"
#include "core/NumberText.hpp"
#include "core/NameRule.hpp"
#include "requests/BuiltInMaps.hpp"
#include "requests/Params.hpp"
#include "storage/GameSetup.hpp"

namespace server::requests {

using namespace storage;

namespace {

constexpr std::size_t kMaxMapNameLength = 40;
constexpr std::size_t kMaxMapDescriptionLength = 500;
constexpr std::size_t kMinLayoutLength = 143;
constexpr std::size_t kMaxLayoutLength = 286;
constexpr std::size_t kMaxTeamsLength = 8;
constexpr std::size_t kMaxPlayersInGame = 8;
constexpr const char* kChatLobby = "Main Lobby";
// What one member can make others receive, and the pages of what may still grow.
constexpr int kMaxOwnFriendRequests = 100;     // asked and not yet answered
constexpr int kMaxWaitingFriendRequests = 200;  // waiting for one member's answer
constexpr int kMaxOpenInvitations = 20;         // asynchronous games out to invitees, unanswered
constexpr int kMaxSearches = 5;                 // match-making searches waiting at once
constexpr std::size_t kFriendsPerPage = 500;

// Refusals are built here. `handle` puts an empty "error" into replies that lack one, so a filled
// "error" is what tells a refusal from a success.
Json failure(const std::string& message) { return Json{{"error", message}}; }

// Requests that name an account speak for the caller only.
bool speaksForOther(const Caller& caller, const Json& params) {
    // A missing or unreadable "vxId" counts as the caller's own, and a guest may send 0. The claim
    // is only compared: handlers that use this check go on with `caller.accountId`, not with the
    // number from the request.
    auto claimed = intParam(params, "vxId");
    return claimed && *claimed != caller.accountId;
}

const char* kNotYours = "That account is not yours.";
const char* kUnclearMapName =
    "A map name may not hold invisible or control characters, direction marks, letters of several alphabets, "
    "spaces at its ends or two spaces in a row.";
const char* kMembersOnly = "Only members can do that. Register to play as a member.";

// A list parameter, whether it came as a list or as a record keyed "0", "1", ...
std::vector<Json> listParam(const Json& params, const char* key) {
    // The record form is read up to the first missing index, so {"0": a, "2": c} yields only a. An
    // absent key or a simple value yields an empty list.
    std::vector<Json> items;
    if (!params.is_object() || !params.contains(key)) return items;
    const Json& value = params.at(key);
    if (value.is_array()) return std::vector<Json>(value.begin(), value.end());
    if (!value.is_object()) return items;
    for (std::size_t i = 0;; ++i) {
        auto it = value.find(std::to_string(i));
        if (it == value.end()) break;
        items.push_back(*it);
    }
    return items;
}

// `Ok` gives an empty text. The switch has no default, so a compiler that warns of unhandled
// enumerators points here when a new result is added.
std::string accessError(AccessResult result, Id gameId) {
    std::string game = "game #" + std::to_string(gameId);
    switch (result) {
        case AccessResult::NoSuchGame: return "There is no " + game + ".";
        case AccessResult::NotParticipant: return "You are not a player of " + game + ".";
        case AccessResult::Closed: return "The " + game + " cannot be used that way now.";
        case AccessResult::NotInvited: return "You were not invited to " + game + ".";
        case AccessResult::Refused: return "The request for " + game + " was refused.";
        case AccessResult::Ok: break;
    }
    return {};
}

Json mapJson(const StoredMap& map) {
    return Json{{"id", map.id},           {"name", map.name},       {"layout", map.layout},
                {"tileset", map.tileset}, {"teams", map.teams},     {"maxPlayers", map.maxPlayers},
                {"description", map.description}};
}

// A map's name and description travel unescaped inside the lobby's records and are shown as markup.
bool holdsMapRefused(const std::string& text) {
    // Names in player records go through this same test before a start command is accepted, so a
    // change here affects games as well as maps.
    return platform::holdsSeparator(text) || text.find_first_of("<>&") != std::string::npos;
}

// A map as a member sends it; nothing when a field is out of its range.
std::optional<StoredMap> readMap(const Json& item) {
    if (!item.is_object()) return std::nullopt;
    StoredMap map;
    // Fallbacks are chosen so that the range checks below refuse a missing field: an absent
    // tileset becomes -1 and absent "maxPlayers" becomes 0. The id is the exception: -1 passes,
    // because a map being saved for the first time need not have one. Description and teams may be
    // empty.
    map.id = intParam(item, "id", -1);
    map.name = textParam(item, "name");
    map.layout = textParam(item, "layout");
    map.description = textParam(item, "description");
    map.teams = textParam(item, "teams");
    map.tileset = static_cast<int>(intParam(item, "tileset", -1));
    map.maxPlayers = static_cast<int>(intParam(item, "maxPlayers", 0));
    if (map.name.empty() || map.name.size() > kMaxMapNameLength || holdsMapRefused(map.name)) return std::nullopt;
    if (map.description.size() > kMaxMapDescriptionLength || holdsMapRefused(map.description)) return std::nullopt;
    if (map.teams.size() > kMaxTeamsLength || platform::holdsSeparator(map.teams, platform::ValueDepth::Nested)) return std::nullopt;
    // The length limits and the alphabet are the only rules on a layout here: a text of 143 to 286
    // characters made of "O", "X" and digits passes whatever it draws.
    if (map.layout.size() < kMinLayoutLength || map.layout.size() > kMaxLayoutLength) return std::nullopt;
    if (map.layout.find_first_not_of("OX0123456789") != std::string::npos) return std::nullopt;
    if (map.tileset < 0 || map.tileset > 4 || map.maxPlayers < 2 || map.maxPlayers > 8) return std::nullopt;
    return map;
}

// Reads the figures of one hero; a missing one counts as 0. Both the client's report and the
// replayed battle's report go through here, so the two can be compared field by field in
// `takeGameReport` after the same treatment.
HeroCounters readCounters(const Json& h) {
    HeroCounters c;
    c.attacks = intParam(h, "aM", 0);
    c.diceRolled = intParam(h, "dR", 0);
    c.diceAgainst = intParam(h, "dRA", 0);
    c.damageDealt = intParam(h, "dD", 0);
    c.damageTaken = intParam(h, "dT", 0);
    c.defeated = intParam(h, "tD", 0);
    c.creatureKills = intParam(h, "cD", 0);
    c.guardianKills = intParam(h, "gD", 0);
    c.mageKills = intParam(h, "mD", 0);
    c.abilitiesUsed = intParam(h, "aU", 0);
    // The position in this list is the index in `spellsCast`, and `gameStats` writes the indexes 0
    // to 4 back under the same keys. Reordering one without the other would swap the spell counts.
    const char* schools[] = {"aC", "dC", "mC", "rC", "sC"};
    for (int i = 0; i < 5; ++i) c.spellsCast[i] = intParam(h, schools[i], 0);
    // Counters only grow: a negative figure in a report counts as none.
    for (std::int64_t* v : {&c.attacks, &c.diceRolled, &c.diceAgainst, &c.damageDealt, &c.damageTaken, &c.defeated,
                            &c.creatureKills, &c.guardianKills, &c.mageKills, &c.abilitiesUsed})
        *v = std::max<std::int64_t>(0, *v);
    for (auto& v : c.spellsCast) v = std::max<std::int64_t>(0, v);
    return c;
}

// Takes the words as well as the numbers: "duel" and "2" mean the same. Any other text, the empty
// one included, falls to the last line.
GameType gameTypeOf(const std::string& text) {
    if (text == "duel" || text == "2") return GameType::Duel;
    if (text == "ffa" || text == "1") return GameType::Ffa;
    if (text == "team" || text == "3") return GameType::Team;
    return GameType::Unknown;  // the overall rating
}

// The two group names become negative values, which keeps them apart from positive class ids.
// Other text is read as a number, so "7" gives 7, and text that is no number gives 0.
int heroTypeOf(const std::string& text) {
    if (text == "mage" || text == "mages") return -1;
    if (text == "guardian" || text == "guardians") return -2;
    return static_cast<int>(platform::parseInteger(text).value_or(0));
}

// Builds flat keys from the prefix: "duel" gives "duelWins", "duelLosses", "duelRating" and
// "duelLastPlayed". The differing prefixes are what allow three of these records to be merged into
// one object in `gameStats`.
Json typeRecord(const char* prefix, const GameTypeRecord& r) {
    std::string p = prefix;
    return Json{{p + "Wins", r.wins}, {p + "Losses", r.losses}, {p + "Rating", r.rating}, {p + "LastPlayed", r.lastPlayed}};
}

}  // namespace

StoreRequests::StoreRequests(Storage& store, const PasswordHasher& hasher, StoreSettings settings, Clock clock)
    : store_(store), hasher_(hasher), settings_(std::move(settings)), clock_(std::move(clock)) {
    // This table decides which requests exist: `handle` looks names up in it and `requestNames`
    // lists its keys. A new request therefore needs a handler with the common signature and one
    // line here.
    handlers_ = {
        {"Registration", &StoreRequests::registration},
        {"Get Friends", &StoreRequests::getFriends},
        {"Add Friend", &StoreRequests::addFriend},
        {"Remove Friend", &StoreRequests::removeFriend},
        {"Account Change", &StoreRequests::accountChange},
        {"Game Stats", &StoreRequests::gameStats},
        {"Leaderboard", &StoreRequests::leaderboard},
        {"Game List", &StoreRequests::gameList},
        {"Load Game", &StoreRequests::loadGame},
        {"LoadInvite", &StoreRequests::loadInvite},
        {"CreateGameRecord", &StoreRequests::createGameRecord},
        {"CreateCustomAsync", &StoreRequests::createCustomAsync},
        {"GameInviteReply", &StoreRequests::gameInviteReply},
        {"MatchMake", &StoreRequests::matchMake},
        {"MatchMade", &StoreRequests::matchMade},
        {"RecordGameStats", &StoreRequests::recordGameStats},
        {"Map", &StoreRequests::mapRequest},
        {"LoadMap", &StoreRequests::loadMap},
        {"Notify Update", &StoreRequests::notifyUpdate},
    };
}

std::vector<std::string> StoreRequests::requestNames() const {
    std::vector<std::string> names;
    for (const auto& [name, handler] : handlers_) names.push_back(name);
    return names;
}

// Runs one request and completes its reply. Nothing is returned both for a name outside the table
// and for a handler that has no reply to give, as `matchMade` does, so the caller cannot tell
// these two apart.
std::optional<Json> StoreRequests::handle(const std::string& cmd, const Caller& caller, const Json& params,
                                          ZoneView& zone) {
    auto found = handlers_.find(cmd);
    if (found == handlers_.end()) return std::nullopt;
    static const Json kNoParams = Json::object();
    std::optional<Json> reply;
    try {
        // Parameters that are no object are replaced by an empty one, so a handler may call
        // `contains` or `at` on them directly. Only a `StorageError` becomes an error reply here;
        // other exceptions pass through to the caller.
        reply = (this->*found->second)(caller, params.is_object() ? params : kNoParams, zone);
    } catch (const StorageError&) {
        reply = failure("The server could not complete the request. Please try again later.");
    }
    if (!reply) return std::nullopt;
    // The two fields are filled only when absent. This lets a handler answer under another name,
    // as `matchMake` does when it replies as "Load Game", and keeps the text of a refusal.
    if (!reply->contains("cmd")) (*reply)["cmd"] = cmd;
    if (!reply->contains("error")) (*reply)["error"] = "";
    return reply;
}

// ---- login ----------------------------------------------------------------------------------------

StoreRequests::LoginCheck StoreRequests::authenticate(const std::string& name, const std::string& digest) {
    // An unknown name, a malformed digest and a wrong password all give the same empty result, so
    // the caller learns nothing about which it was. The form test comes before the token look-up,
    // so a registration token has to pass `isDigest` as well to be usable here.
    auto account = store_.accountByName(name);
    if (!account || !PasswordHasher::isDigest(digest)) {
        hasher_.verifyAgainstNothing(digest);  // as slow as a real check, so names cannot be probed
        return {};
    }
    // The one-use token given by the registration reply stands in for the digest once.
    if (auto owner = store_.takeLoginToken(PasswordHasher::tokenDigest(digest), clock_()); owner == account->id)
        return {account};
    // Reached when no token of this account matched: the digest is then checked as a password
    // against the stored hash. An account without a stored hash cannot log in this way.
    auto stored = store_.passwordHash(account->id);
    if (!stored || !hasher_.verify(*stored, digest)) return {};
    // A successful login is the moment when the right digest is at hand, so a hash that no longer
    // fits the hasher's settings is renewed here without troubling the member.
    if (hasher_.needsRehash(*stored)) store_.setPasswordHash(account->id, hasher_.hash(digest));
    return {account};
}

// A guest gets the configured classes with hero id 0, since there is no stored hero behind them. A
// member gets the stored heroes with their own ids.
Json StoreRequests::rosterJson(Id accountId) {
    Json list = Json::array();
    if (accountId == 0) {
        for (int classId : settings_.rosterClassIds) list.push_back({{"classId", classId}, {"id", 0}});
        return list;
    }
    for (const Hero& hero : store_.roster(accountId)) list.push_back({{"classId", hero.classId}, {"id", hero.id}});
    return list;
}

// Returns one page and sets `next` to the index where the following page starts, or -1 after the
// last. With 1200 friends, `from` 500 gives entries 500 to 999 and `next` 1000; `from` 1000 gives
// the last 200 and -1. A `from` past the end is clamped and gives an empty page.
Json StoreRequests::friendsJson(Id accountId, std::int64_t from, std::int64_t& next) {
    Json list = Json::array();
    next = -1;
    if (accountId == 0) return list;
    const auto all = store_.friends(accountId);
    const auto first = static_cast<std::size_t>(std::clamp<std::int64_t>(from, 0, static_cast<std::int64_t>(all.size())));
    const auto end = std::min(all.size(), first + kFriendsPerPage);
    if (end < all.size()) next = static_cast<std::int64_t>(end);
    for (std::size_t i = first; i < end; ++i) {
        const FriendEntry& f = all[i];
        list.push_back({{"fId", f.friendId},
                        {"n", f.name},
                        {"a", f.avatar},
                        {"s", static_cast<int>(f.state)},
                        {"lo", f.lastOnline},
                        {"g", f.gameInvites}});
    }
    return list;
}

// The reply is first filled in full for a guest, then overwritten for a member. An account id that
// the store does not know therefore still gets a complete guest reply, and a field added to one
// half should be considered for the other.
Json StoreRequests::loginReplyFields(Id accountId, std::int64_t previousLogin) {
    Json reply;
    Json defaults = Json::array();
    for (const StoredMap& map : builtInMaps()) defaults.push_back(mapJson(map));
    reply["defaultMapList"] = defaults;
    reply["newsItems"] = store_.newsItems(settings_.newsItems);
    reply["vxId"] = 0;
    reply["heroesList"] = rosterJson(0);
    reply["mapList"] = Json::array();
    reply["mapSlots"] = 0;
    reply["friends"] = Json::array();
    auto account = accountId == 0 ? std::nullopt : store_.accountById(accountId);
    if (!account) return reply;
    reply["vxId"] = account->id;
    reply["heroesList"] = rosterJson(account->id);
    reply["lastLogin"] = previousLogin;
    reply["emailAddress"] = account->email;
    reply["receiveNews"] = account->receiveNews ? "1" : "0";
    reply["receiveEmailNotifys"] = account->receiveEmailNotifys ? "1" : "0";
    Json maps = Json::array();
    // Only what a list of maps needs is sent. The layout and the remaining fields follow when the
    // client asks for one map with the "load" operation of a "Map" request.
    for (const StoredMap& map : store_.maps(account->id))
        maps.push_back({{"name", map.name}, {"id", map.id}, {"maxPlayers", map.maxPlayers}});
    reply["mapList"] = maps;
    reply["mapSlots"] = account->mapSlots;
    std::int64_t next = -1;
    reply["friends"] = friendsJson(account->id, 0, next);
    // A long list comes in pages: the client asks for the others with "Get Friends".
    if (next >= 0) reply["friendsNext"] = next;
    return reply;
}

// Builds the server-owned variables from the stored statistics. `takeGameReport` calls it again
// after results are stored, to show the new ratings. Guests, and accounts without statistics, get
// an empty object.
Json StoreRequests::userVariables(Id accountId) {
    auto stats = accountId == 0 ? std::nullopt : store_.playerStats(accountId);
    if (!stats) return Json::object();
    // The user rows of every client read the overall rating as "avgRating"; the start command
    // of a live game takes it from "rating", with the three game types' own.
    return Json{{"avgRating", stats->overall.rating}, {"rating", stats->overall.rating},
                {"duelRating", stats->duel.rating},
                {"teamRating", stats->team.rating},   {"ffaRating", stats->ffa.rating},
                {"wins", stats->overall.wins},        {"losses", stats->overall.losses},
                {"avatar", stats->avatar}};
}

// The yes-or-no form of `keepGameCommand`, for callers that have no use for the reason.
bool StoreRequests::appendGameCommand(Id gameId, Id accountId, const std::string& text) {
    return keepGameCommand(gameId, accountId, text).empty();
}

// Returns an empty text when the command was kept and otherwise a sentence that says why not. It
// is not in the request table, so it has to catch `StorageError` itself instead of relying on
// `handle`.
std::string StoreRequests::keepGameCommand(Id gameId, Id accountId, const std::string& text) {
    const std::string notKept = "The command was not kept in game #" + std::to_string(gameId);
    try {
        const AppendResult result = store_.appendCommand(gameId, accountId, text, clock_());
        // A full list is looked at before the access result, so that its more precise reason is
        // the one given.
        if (result.listFull)
            return notKept + ": its command list is full (" + std::to_string(kMaxCommandListBytes / 1024) +
                   " KiB).";
        return result.access == AccessResult::Ok ? std::string() : notKept + ".";
    } catch (const StorageError&) {
        return notKept + ": the server could not store it.";
    }
}

// ---- accounts -------------------------------------------------------------------------------------

std::optional<Json> StoreRequests::registration(const Caller& caller, const Json& params, ZoneView&) {
    // Does the slow hashing and leaves the rest to `registerAccount`, which takes a finished hash
    // and can thus also be called with one computed elsewhere. A malformed digest is not hashed:
    // the empty hash passed on is refused there.
    const std::string digest = textParam(params, "password");
    return registerAccount(caller, params, PasswordHasher::isDigest(digest) ? hasher_.hash(digest) : std::string());
}

// Checks everything that can be refused before the store is changed. The digest is tested again
// although a hash is given, because this method may be entered without going through
// `registration`.
std::optional<Json> StoreRequests::registerAccount(const Caller& caller, const Json& params,
                                                   const std::string& passwordHash) {
    if (caller.accountId != 0) return failure("You are already logged in as a member.");
    std::string name = textParam(params, "userName");
    std::string digest = textParam(params, "password");
    std::string email = textParam(params, "email");
    if (!isAcceptableUserName(name))
        return failure("User names need 3 to 20 characters of one alphabet, may not begin or end with a space, hold invisible characters or | = , ; : ~ $ < > & \" ' or \\.");
    if (!PasswordHasher::isDigest(digest) || passwordHash.empty())
        return failure("The password did not arrive in its digest form.");
    if (!isAcceptableEmail(email)) return failure("Your email address is not formatted correctly.");
    // This look-up gives the early answer, but `createAccount` has the last word: it can still
    // return nothing, and the caller then gets the same message as here.
    if (store_.accountByName(name)) return failure("The user name " + name + " is already taken.");
    NewAccount account;
    account.name = name;
    account.passwordHash = passwordHash;
    account.email = email;
    account.portal = textParam(params, "portal").substr(0, 40);
    account.receiveNews = flagParam(params, "receiveNewsletter");
    account.mapSlots = settings_.mapSlots;
    account.rosterClassIds = settings_.rosterClassIds;
    account.now = clock_();
    auto id = store_.createAccount(account);
    if (!id) return failure("The user name " + name + " is already taken.");
    // The reply carries a one-use token in place of the digest, which the client logs in with.
    std::string token = PasswordHasher::randomToken();
    // The store receives only the token's digest and its time of expiry, counted from the same
    // `now` as the account's creation. The token itself leaves in the reply and is not kept here;
    // `authenticate` digests what the client sends in order to find it.
    store_.addLoginToken(*id, PasswordHasher::tokenDigest(token), account.now + settings_.registrationTokenSeconds);
    return Json{{"userName", name}, {"password", token}};
}

// Serves the pages after the one in the login reply: the client sends the "friendsNext" it was
// given as "from". Guests are not refused but get an empty list. A negative "from" is raised to 0,
// and the value used is echoed so that the client can place the page.
std::optional<Json> StoreRequests::getFriends(const Caller& caller, const Json& params, ZoneView&) {
    if (speaksForOther(caller, params)) return failure(kNotYours);
    const std::int64_t from = std::max<std::int64_t>(0, intParam(params, "from", 0));
    std::int64_t next = -1;
    Json reply{{"friends", friendsJson(caller.accountId, from, next)}, {"from", from}};
    if (next >= 0) reply["friendsNext"] = next;
    return reply;
}

std::optional<Json> StoreRequests::addFriend(const Caller& caller, const Json& params, ZoneView&) {
    if (caller.accountId == 0) return failure(kMembersOnly);
    if (speaksForOther(caller, params)) return failure(kNotYours);
    Id other = intParam(params, "fId", -1);
    std::string name = textParam(params, "n");
    // A positive "fId" wins over the name; the name is looked up only without one. Both ways end
    // in an id, and the account is then read again so that the messages show the registered
    // spelling.
    if (other <= 0) {
        auto account = store_.accountByName(name);
        if (!account) return failure("There is no member named " + name + ".");
        other = account->id;
    }
    auto account = store_.accountById(other);
    std::string otherName = account ? account->name : name;
    // Only a new request is limited: answering one that waits for the caller makes friends.
    if (account && other != caller.accountId && !store_.friendState(caller.accountId, other)) {
        // Both sides are limited: the caller's unanswered requests are counted from his own list,
        // and those waiting for the other member by the store. At 99 open requests one more is
        // taken, at 100 it is refused. An unknown account skips this block and is refused by
        // `addFriend` below.
        const auto own = store_.friends(caller.accountId);
        const auto asked = std::count_if(own.begin(), own.end(), [](const FriendEntry& f) { return f.state == FriendState::OwnRequest; });
        if (asked >= kMaxOwnFriendRequests)
            return failure("You have " + std::to_string(kMaxOwnFriendRequests) +
                           " friend requests waiting for an answer. Wait for answers or withdraw some first.");
        if (store_.friendRequestCount(other) >= kMaxWaitingFriendRequests)
            return failure(otherName + " has too many friend requests waiting. Try again later.");
    }
    switch (store_.addFriend(caller.accountId, other)) {
        case AddFriendResult::Requested:
        case AddFriendResult::Accepted: return Json::object();
        case AddFriendResult::AlreadyRequested: return failure("You have already asked " + otherName + " to be friends.");
        case AddFriendResult::AlreadyFriends: return failure("You are already friends with " + otherName + ".");
        case AddFriendResult::NoSuchAccount: return failure("There is no such member.");
        case AddFriendResult::Self: return failure("You cannot add yourself as a friend.");
    }
    // Not reached for the results listed above, since each case returns; it gives the function a
    // value for the compiler's sake.
    return Json::object();
}

std::optional<Json> StoreRequests::removeFriend(const Caller& caller, const Json& params, ZoneView&) {
    if (caller.accountId == 0) return failure(kMembersOnly);
    if (speaksForOther(caller, params)) return failure(kNotYours);
    // The store tells whether there was an entry to remove. A missing "fId" is passed as 0, the id
    // that stands for no member.
    if (!store_.removeFriend(caller.accountId, intParam(params, "fId", 0)))
        return failure("That player is not on your friends list.");
    return Json::object();
}

// Handles four operations named by "op", each of which checks its own value, writes it and echoes
// it. The echo shows what was stored, as read here, and not the raw parameter. An unknown "op"
// changes nothing.
std::optional<Json> StoreRequests::accountChange(const Caller& caller, const Json& params, ZoneView& zone) {
    if (caller.accountId == 0) return failure(kMembersOnly);
    if (speaksForOther(caller, params)) return failure(kNotYours);
    std::string op = textParam(params, "op");
    Id id = caller.accountId;
    if (op == "Avatar") {
        std::string avatar = textParam(params, "avatar");
        if (!isAcceptableAvatar(avatar)) return failure("That avatar is not one the game offers.");
        // Stored first and announced second: if the store throws, the users online are not shown
        // an avatar that was not kept.
        store_.setAvatar(id, avatar);
        // The avatar variable is the server's to write; the room sees the new one at once.
        zone.setAccountVariables(id, Json{{"avatar", avatar}});
        return Json{{"op", op}, {"avatar", avatar}};
    }
    if (op == "Email") {
        std::string email = textParam(params, "emailAddress");
        if (!isAcceptableEmail(email)) return failure("Your email address is not formatted correctly.");
        store_.setEmail(id, email);
        return Json{{"op", op}, {"emailAddress", email}};
    }
    if (op == "Password") {
        std::string oldDigest = textParam(params, "oldPassword");
        std::string newDigest = textParam(params, "newPassword");
        auto stored = store_.passwordHash(id);
        // The old digest is verified before the new one is hashed, so a wrong old password costs
        // one slow operation and not two. The new hash stays empty when either digest is unfit,
        // and `finishPasswordChange` turns that into the right refusal.
        const bool matches = stored && hasher_.verify(*stored, oldDigest);
        return finishPasswordChange(caller, params, matches,
                                    matches && PasswordHasher::isDigest(newDigest) ? hasher_.hash(newDigest) : "");
    }
    if (op == "Notification Settings") {
        bool news = flagParam(params, "receiveNews");
        bool notifys = flagParam(params, "receiveEmailNotifys");
        store_.setNotificationSettings(id, news, notifys);
        return Json{{"op", op}, {"receiveNews", news ? 1 : 0}, {"receiveEmailNotifys", notifys ? 1 : 0}};
    }
    return failure("Unknown account change.");
}

// The closing step of a password change, given the results of the slow work. It repeats the caller
// checks and fills in "cmd" and "error" itself, so that it can also be called apart from
// `accountChange` and `handle`. A wrong old password is reported before a malformed new one.
std::optional<Json> StoreRequests::finishPasswordChange(const Caller& caller, const Json& params, bool oldMatches,
                                                       const std::string& newHash) {
    if (caller.accountId == 0) return failure(kMembersOnly);
    if (speaksForOther(caller, params)) return failure(kNotYours);
    if (!oldMatches) return failure("Your old password is not correct.");
    if (newHash.empty()) return failure("The password did not arrive in its digest form.");
    store_.setPasswordHash(caller.accountId, newHash);
    return Json{{"op", "Password"}, {"cmd", "Account Change"}, {"error", ""}};
}

// ---- statistics and leaderboards ------------------------------------------------------------------

std::optional<Json> StoreRequests::gameStats(const Caller& caller, const Json& params, ZoneView&) {
    // Open to guests, and without the check on "vxId": here that number names the player to show,
    // not the sender. "loadTo" is handed back untouched for the client's own use.
    std::string op = textParam(params, "op");
    Json reply{{"op", op}, {"loadTo", textParam(params, "loadTo")}};
    if (op == "Hero") {
        auto hero = store_.heroStats(intParam(params, "heroId", 0));
        if (!hero) return failure("There is no such hero.");
        const HeroCounters& c = hero->counters;
        // The short keys for the counters are those that `readCounters` reads from a report, so a
        // figure keeps one name in both directions.
        reply["stats"] = {{"pName", hero->ownerName}, {"vxId", hero->hero.accountId}, {"avatar", hero->ownerAvatar},
                          {"classId", hero->hero.classId}, {"bF", hero->battlesFought}, {"bW", hero->battlesWon},
                          {"tD", c.defeated},       {"cD", c.creatureKills},   {"gD", c.guardianKills},
                          {"mD", c.mageKills},      {"dR", c.diceRolled},      {"dRA", c.diceAgainst},
                          {"dD", c.damageDealt},    {"dT", c.damageTaken},     {"aU", c.abilitiesUsed},
                          {"lP", hero->lastPlayed}, {"aC", c.spellsCast[0]},   {"dC", c.spellsCast[1]},
                          {"mC", c.spellsCast[2]},  {"rC", c.spellsCast[3]},   {"sC", c.spellsCast[4]}};
        reply["heroesList"] = rosterJson(hero->hero.accountId);
        return reply;
    }
    if (op != "Player") return failure("Unknown statistics request.");
    Id shown = intParam(params, "vxId", 0);
    auto stats = shown == 0 ? std::nullopt : store_.playerStats(shown);
    if (!stats) return failure("Guests keep no statistics.");
    // Stays 0 for guests, for a look at one's own page and for players with no tie to the caller;
    // otherwise it is the number of the `FriendState`.
    int friendStatus = 0;
    if (caller.accountId != 0 && caller.accountId != shown)
        if (auto state = store_.friendState(caller.accountId, shown)) friendStatus = static_cast<int>(*state);
    Json s{{"pName", stats->name},
           {"vxId", stats->accountId},
           {"avatar", stats->avatar},
           {"friendStatus", friendStatus},
           {"urWins", stats->unrankedWins},
           {"urLosses", stats->unrankedLosses},
           {"unrankedLastPlayed", stats->unrankedLastPlayed},
           {"wins", stats->overall.wins},
           {"losses", stats->overall.losses},
           {"rating", stats->overall.rating},
           {"rankLastPlayed", stats->overall.lastPlayed},
           {"valor", stats->valor},
           {"lastOnline", stats->lastOnline},
           {"totalGames", stats->totalGames},
           {"playTime", stats->playTime},
           {"kills", stats->kills},
           {"deaths", stats->deaths},
           {"diceRolled", stats->diceRolled},
           {"damageDealt", stats->damageDealt},
           {"abilitiesUsed", stats->abilitiesUsed},
           {"spells", stats->spells}};
    // Merged flat into the same object: the prefixes keep the keys of the three game types apart
    // from each other and from the overall "wins", "losses" and "rating".
    s.update(typeRecord("duel", stats->duel));
    s.update(typeRecord("ffa", stats->ffa));
    s.update(typeRecord("team", stats->team));
    if (stats->favoriteHeroClass == 0) s["favHero"] = "N/A";
    else s["favHero"] = stats->favoriteHeroClass;
    reply["stats"] = s;
    reply["heroesList"] = rosterJson(shown);
    return reply;
}

// Unreadable choices fall back instead of failing: an unknown board becomes the player board and
// an unknown game type the overall rating. Paging is left to the store, and the reply carries the
// page number the store returned, which may differ from the one asked for.
std::optional<Json> StoreRequests::leaderboard(const Caller&, const Json& params, ZoneView&) {
    LeaderboardQuery q;
    std::string board = textParam(params, "boardType");
    q.board = board == "hero" ? Board::Hero : board == "member" ? Board::Member : Board::Player;
    q.gameType = gameTypeOf(textParam(params, "gameType"));
    q.heroClass = heroTypeOf(textParam(params, "heroType"));
    q.sortBy = textParam(params, "sortBy");
    q.memberName = textParam(params, "memberName");
    q.pageNum = intParam(params, "pageNum", 1);
    q.itemsPerPage = intParam(params, "itemsPerPage", 15);
    LeaderboardPage page = store_.leaderboard(q);
    // The one refusal of this request: a name was searched for and is not on the board. When the
    // store does point out a row, it is passed on as "rowToSelect".
    if (page.searchMissed) return failure("No player named " + q.memberName + " was found on this board.");
    Json rows = Json::array();
    for (const LeaderboardRow& r : page.rows) {
        Json row{{"pos", r.pos}, {"vxId", r.accountId}, {"pName", r.name}};
        // Position, account and name are common to the boards; the remaining columns depend on the
        // board, so a client has to read a row by the "boardType" of the reply.
        if (q.board == Board::Player) {
            row.update({{"wins", r.wins}, {"losses", r.losses}, {"rating", r.rating}});
        } else if (q.board == Board::Hero) {
            row.update({{"classId", r.classId}, {"kills", r.kills}, {"deaths", r.deaths}, {"heroId", r.heroId}});
        } else {
            row.update({{"totalGamesPlayed", r.totalGames}, {"totalPlayTime", r.playTime}, {"lastOnline", r.lastOnline}});
        }
        rows.push_back(row);
    }
    const char* boardName = q.board == Board::Hero ? "hero" : q.board == Board::Member ? "member" : "player";
    Json reply{{"pageNum", page.pageNum}, {"numPages", page.numPages}, {"boardType", boardName}, {"leaderboard", rows}};
    if (page.rowToSelect) reply["rowToSelect"] = *page.rowToSelect;
    return reply;
}

// ---- recorded games -------------------------------------------------------------------------------

std::optional<Json> StoreRequests::gameList(const Caller& caller, const Json& params, ZoneView&) {
    if (speaksForOther(caller, params)) return failure(kNotYours);
    // A guest has no recorded games, so this empty first page is sent without asking the store.
    // For a member it is replaced by the page that starts at "LL", with the configured span.
    GameListPage page{0, 1, settings_.gameListSpan, {}};
    if (caller.accountId != 0)
        page = store_.gameList(caller.accountId, intParam(params, "LL", 1), settings_.gameListSpan, clock_());
    Json list = Json::array();
    for (const GameListEntry& e : page.entries) {
        const GameRecord& g = e.game;
        Json players = Json::array();
        // Teams are counted from 0 in the store and from 1 in the reply: a stored team 0 goes out
        // as "t" 1.
        for (const GameListPlayer& p : e.players)
            players.push_back({{"id", p.accountId}, {"n", p.name}, {"t", p.team + 1}, {"a", p.avatar}, {"r", p.result},
                               {"ia", p.inviteAnswer}});
        list.push_back({{"ID_GAME", g.id},
                        {"GT", static_cast<int>(g.gameType)},
                        {"tLT", g.lastTurn},
                        {"tC", g.created},
                        {"tR", g.completed},
                        {"s", static_cast<int>(g.status)},
                        {"iA", g.async ? 1 : 0},
                        {"wT", g.whoseTurn},
                        {"aD", e.ableToDrop},
                        {"mA", e.viewerAnswer},
                        {"r", g.ranked ? 1 : 0},
                        {"v", g.version},
                        {"dA", e.destinyAwaits ? 1 : 0},
                        {"aG", e.active ? 1 : 0},
                        {"players", players}});
    }
    return Json{{"numGames", page.total}, {"LL", page.lowerLimit}, {"LS", page.span}, {"gameList", list}};
}

// Shared by `loadGame` and `matchMake`, so a player who has just taken a match receives exactly
// the fields of an ordinary load.
Json StoreRequests::loadGameReply(const LoadedGame& loaded, int roomId) {
    return Json{{"rId", roomId},
                {"gId", loaded.game.id},
                {"cL", loaded.commandList},
                {"d", loaded.game.duration},
                {"aD", loaded.ableToDrop},
                {"lC", loaded.firstAnimated},
                {"m", loaded.game.matchMade ? 1 : 0}};
}

std::optional<Json> StoreRequests::loadGame(const Caller& caller, const Json& params, ZoneView& zone) {
    // "gIndex" is read by nobody: a game is always loaded whole.
    Id gameId = intParam(params, "gId", 0);
    LoadedGame loaded;
    // The store is asked for guests too, but its answer is then replaced: a guest hears that he is
    // not a player of the game, whether or not the game exists.
    AccessResult access = store_.loadGame(gameId, caller.accountId, clock_(), loaded);
    if (caller.accountId == 0) access = AccessResult::NotParticipant;
    if (access != AccessResult::Ok) return failure(accessError(access, gameId));
    // A list kept before lists had their limit may be too long for a reply any reader takes.
    if (loaded.commandList.size() > 2 * static_cast<std::size_t>(kMaxCommandListBytes))
        return failure("Game #" + std::to_string(gameId) + " holds more commands than a game can load.");
    return loadGameReply(loaded, zone.roomOfGame(gameId));
}

std::optional<Json> StoreRequests::loadInvite(const Caller& caller, const Json& params, ZoneView&) {
    Id gameId = intParam(params, "gId", 0);
    LoadedGame loaded;
    // A guest is refused without a call to the store. The reply holds only the game's id and its
    // commands, without the room and timing fields of a real load, because an invitation is looked
    // at before it is answered.
    AccessResult access = caller.accountId == 0 ? AccessResult::NotParticipant
                                                : store_.loadInvite(gameId, caller.accountId, loaded);
    if (access != AccessResult::Ok) return failure(accessError(access, gameId));
    return Json{{"gId", gameId}, {"cL", loaded.commandList}};
}

namespace {

// The start command of a request, when the caller is one of its players.
std::optional<NewGame> callersGame(const Caller& caller, const Json& record, GameStatus status, bool async,
                                   std::int64_t now, std::string& error) {
    // Turns the request's fields into command text, parses that text and checks it against the
    // caller. Each return of nothing sets `error` first, which the callers pass on as their
    // refusal. A game needs 1 to 8 players.
    auto text = recordText(record);
    auto game = text ? newGameFromStart(*text, status, async, caller.accountId, now) : std::nullopt;
    if (!game || game->players.empty() || game->players.size() > kMaxPlayersInGame) {
        error = "The start command could not be read.";
        return std::nullopt;
    }
    // A member is found by account id and a guest, whose id is 0, by name. Computer players are
    // left out, so a bot record that carries the caller's name does not make him a player.
    bool inIt = std::any_of(game->players.begin(), game->players.end(), [&](const GamePlayer& p) {
        return !p.isBot && (caller.accountId != 0 ? p.accountId == caller.accountId : p.name == caller.name);
    });
    if (!inIt) {
        error = "You are not one of the game's players.";
        return std::nullopt;
    }
    // Unlike the account checks in `playerRecordsRefusal`, this one covers computer players too,
    // since their names are shown to others just the same.
    for (const GamePlayer& p : game->players)
        if (holdsMapRefused(p.name) || p.name.empty()) {
            error = "A player record's name cannot be shown.";
            return std::nullopt;
        }
    return game;
}

}  // namespace

// Returns the refusal, or nothing when the records may stand. Spelling has to match exactly: for a
// member registered as "Rook", a record with that id and the name "rook" is refused. Computer
// players are skipped, having no account.
std::optional<Json> StoreRequests::playerRecordsRefusal(const std::vector<GamePlayer>& players) {
    // Accounts are what the server knows, not what a player record claims: a member is named as
    // registered, and nobody else takes a member's name.
    for (const GamePlayer& p : players) {
        if (p.isBot) continue;
        if (p.accountId == 0) {
            if (store_.accountByName(p.name))
                return failure("A player record gives a guest the name of a member.");
            continue;
        }
        const auto account = store_.accountById(p.accountId);
        if (!account) return failure("A player record names no member.");
        if (account->name != p.name)
            return failure("A player record names member #" + std::to_string(p.accountId) +
                           " by another name.");
    }
    return std::nullopt;
}

// Records a live game that starts at once. Guests may do this too, so there is no check for
// membership; `callersGame` makes sure that the sender plays in it. The new id is the whole
// answer.
std::optional<Json> StoreRequests::createGameRecord(const Caller& caller, const Json& params, ZoneView&) {
    std::string error;
    auto game = callersGame(caller, params, GameStatus::Running, false, clock_(), error);
    if (!game) return failure(error);
    if (auto refused = playerRecordsRefusal(game->players)) return refused;
    return Json{{"id", store_.createGame(*game)}};
}

// Creates a game that waits for its invitees. The store is not changed until every player has been
// checked and the limit on open invitations has been tested, so a refusal leaves nothing behind.
std::optional<Json> StoreRequests::createCustomAsync(const Caller& caller, const Json& params, ZoneView&) {
    if (caller.accountId == 0) return failure(kMembersOnly);
    std::string error;
    auto game = callersGame(caller, params, GameStatus::Invited, true, clock_(), error);
    if (!game) return failure(error);
    for (GamePlayer& p : game->players) {
        if (p.isBot) continue;
        if (p.accountId == 0 || !store_.accountById(p.accountId))
            return failure("Only members can be invited to an asynchronous game.");
        // The creator's own answer is set to yes here, so he does not have to accept his own
        // invitation.
        if (p.accountId == caller.accountId) p.inviteAnswer = 1;
    }
    if (auto refused = playerRecordsRefusal(game->players)) return refused;
    if (store_.createdGameCount(caller.accountId, GameStatus::Invited) >= kMaxOpenInvitations)
        return failure("You have " + std::to_string(kMaxOpenInvitations) +
                       " invitations waiting for answers. Wait for answers before inviting again.");
    store_.createGame(*game);
    return Json::object();
}

std::optional<Json> StoreRequests::gameInviteReply(const Caller& caller, const Json& params, ZoneView&) {
    if (caller.accountId == 0) return failure(kMembersOnly);
    if (speaksForOther(caller, params)) return failure(kNotYours);
    Id gameId = intParam(params, "gId", 0);
    // Only the value 1 accepts. A missing or different value declines, so a malformed reply does
    // not commit the member to a game.
    bool accept = intParam(params, "accept", 0) == 1;
    PartyHeroes heroes{intParam(params, "vxHId", 0), intParam(params, "g1HId", 0), intParam(params, "g2HId", 0)};
    AccessResult access = store_.answerInvitation(gameId, caller.accountId, accept, heroes, clock_());
    if (access != AccessResult::Ok) return failure(accessError(access, gameId));
    return Json{{"gId", gameId}, {"accept", accept ? 1 : 0}};
}

// Works in two rounds. Without "matched", the caller offers a game: the reply is either
// {"matched": false} or the id and commands of a game that fits. With "matched" set, he sends that
// id and the completed start command, and the reply is the loaded game. Both rounds read the start
// command from "gameVarObj"; when it is absent, the null record gives no command text and the
// round is refused.
std::optional<Json> StoreRequests::matchMake(const Caller& caller, const Json& params, ZoneView& zone) {
    if (caller.accountId == 0) return failure(kMembersOnly);
    if (speaksForOther(caller, params)) return failure(kNotYours);
    const Json record = params.contains("gameVarObj") ? params.at("gameVarObj") : Json();
    std::int64_t now = clock_();
    if (!flagParam(params, "matched")) {
        std::string error;
        auto game = callersGame(caller, record, GameStatus::Searching, true, now, error);
        if (!game) return failure(error);
        // The sender's place as first player is relied on just below, where `players[0]` is the
        // one record that gets checked.
        if (game->players.size() != 2 || game->players[0].accountId != caller.accountId)
            return failure("A match-making request holds the own player first and one opponent.");
        // The opponent's record is a placeholder until the match is made: only the own is checked.
        if (auto refused = playerRecordsRefusal({game->players[0]})) return refused;
        // Set before the game goes to the store: `matchMade` later looks only at games that carry
        // this mark.
        game->matchMade = true;
        // The limit is tested before an offer is sought, so a member with 5 waiting searches is
        // refused even when an opponent might be found for the sixth.
        if (store_.createdGameCount(caller.accountId, GameStatus::Searching) >= kMaxSearches)
            return failure("You are already searching for " + std::to_string(kMaxSearches) +
                           " games. Wait for an opponent before searching again.");
        MatchOffer offer = store_.offerMatch(caller.accountId, *game, now);
        if (!offer.matched) return Json{{"matched", false}};
        return Json{{"matched", true}, {"gId", offer.gameId}, {"cL", offer.commandList}};
    }
    Id gameId = intParam(params, "gId", 0);
    auto text = recordText(record);
    if (text) {
        // Parsed here only so that the players can be checked; the store receives the command text
        // itself. The opponent's record is no longer a placeholder at this point, so the checks
        // cover all players.
        auto taken = newGameFromStart(*text, GameStatus::Running, true, caller.accountId, now);
        if (!taken) return failure("The start command could not be read.");
        for (const GamePlayer& p : taken->players)
            if (p.name.empty() || holdsMapRefused(p.name))
                return failure("A player record's name cannot be shown.");
        if (auto refused = playerRecordsRefusal(taken->players)) return refused;
    }
    // A start command that could not be written as text is treated as a refusal by the store would
    // be, which gives both cases the same message.
    AccessResult access = text ? store_.completeMatch(gameId, caller.accountId, *text, now) : AccessResult::Refused;
    if (access != AccessResult::Ok) return failure(accessError(access, gameId));
    // The taker loads the game at once: the reply is the one a "Load Game" request gets.
    LoadedGame loaded;
    access = store_.loadGame(gameId, caller.accountId, now, loaded);
    if (access != AccessResult::Ok) return failure(accessError(access, gameId));
    Json reply = loadGameReply(loaded, zone.roomOfGame(gameId));
    reply["cmd"] = "Load Game";
    return reply;
}

std::optional<Json> StoreRequests::matchMade(const Caller& caller, const Json& params, ZoneView& zone) {
    // The host of a match-made game tells the waiting player where to join. No reply: a "MatchMade"
    // record sent back would send the host itself to join.
    Id waiting = intParam(params, "vxId", 0);
    // The message needs a member as sender, a named receiver and a room to join; when one is
    // missing, it is dropped in silence.
    int room = zone.roomOfUser(caller.userId);
    if (caller.accountId == 0 || waiting == 0 || room < 0) return std::nullopt;
    // Searches the caller's own games, the first 100 at most, for the one that justifies the
    // message: made by a match, running, played in the room he is in, and with the waiting player
    // taking part. The store is asked about the participant last, once the other tests have
    // passed. The first fit sends one notice and ends the search.
    auto candidates = store_.gameList(caller.accountId, 1, 100, clock_());
    for (const GameListEntry& e : candidates.entries) {
        const GameRecord& g = e.game;
        if (!g.matchMade || g.status != GameStatus::Running || zone.roomOfGame(g.id) != room) continue;
        if (!store_.isParticipant(g.id, waiting)) continue;
        zone.pushToAccount(waiting, Json{{"cmd", "MatchMade"}, {"error", ""}, {"rId", room}});
        break;
    }
    return std::nullopt;
}

namespace {

// Reads the client's report without judging it. A missing game id becomes -1, which
// `reportedBattle` refuses, and a negative duration becomes 0. It is called by both halves of the
// results request, since what passes between them is the raw parameters and not a parsed report.
GameReport readReport(const Caller& caller, const Json& params, std::int64_t now) {
    GameReport report;
    report.gameId = intParam(params, "gId", -1);
    report.senderAccountId = caller.accountId;
    report.duration = std::max<std::int64_t>(0, intParam(params, "d", 0));
    report.now = now;
    for (const Json& p : listParam(params, "players"))
        report.players.push_back({intParam(p, "vxId", 0), static_cast<int>(intParam(p, "gR", 0)),
                                  intParam(p, "vE", 0), static_cast<int>(intParam(p, "rU", 0)),
                                  static_cast<int>(intParam(p, "gTRU", 0))});
    for (const Json& h : listParam(params, "heroes"))
        report.heroes.push_back({intParam(h, "id", 0), readCounters(h), intParam(h, "bW", 0) == 1});
    return report;
}

}  // namespace

// Takes results in three steps: check that they may be reported and fetch the commands, let the
// referee play the battle again, then compare and store. The first and last are separate methods,
// so the replay can also be run elsewhere between them. Without a referee the outcome carries an
// error, and `takeGameReport` refuses it.
std::optional<Json> StoreRequests::recordGameStats(const Caller& caller, const Json& params, ZoneView& zone) {
    std::string list;
    if (auto refused = reportedBattle(caller, params, zone, list)) return refused;
    BattleOutcome outcome;
    if (referee_) outcome = referee_(list);
    else outcome.error = "no referee";
    return takeGameReport(caller, params, zone, outcome);
}

// Returns a refusal, or nothing with `commandList` filled for the replay. The cheaper checks come
// first, so a game that is unknown, unfinished or already recorded does not cost a load or a
// replay.
std::optional<Json> StoreRequests::reportedBattle(const Caller& caller, const Json& params, ZoneView& zone,
                                                  std::string& commandList) {
    const GameReport report = readReport(caller, params, clock_());
    if (report.gameId <= 0) return failure("The game has no record.");
    // Results only of a game that was played here to its end, by the members it names.
    // The players of an asynchronous game play their turns apart, each in a room of his own; they
    // took part by starting or accepting it, which the store knows. A live game's members must
    // all have sat in its room.
    auto record = store_.game(report.gameId);
    if (!record) return failure("There is no game #" + std::to_string(report.gameId) + ".");
    // Stays empty for an asynchronous game, so the zone is then asked about the reporter alone.
    // For a live game it holds the accounts in the report; guests are left out because their id 0
    // names nobody.
    std::vector<Id> members;
    if (!record->async)
        for (const ReportedPlayer& p : report.players)
            if (p.accountId != 0) members.push_back(p.accountId);
    if (!zone.gameRan(report.gameId, caller.userId, members))
        return failure("The results of game #" + std::to_string(report.gameId) + " cannot be taken: it was not played to its end here by the players it names.");
    if (record->statsRecorded || record->status == GameStatus::Completed)
        return failure("The results of game #" + std::to_string(report.gameId) + " were already recorded.");
    LoadedGame loaded;
    if (AccessResult access = store_.loadGame(report.gameId, caller.accountId, report.now, loaded);
        access != AccessResult::Ok)
        return failure(accessError(access, report.gameId));
    // This is a copy for the referee, so the mark added below does not reach the stored list.
    // Inserted at position 3, right behind "<c>", it makes "<c>a=1|b=2" into "<c>async=1|a=1|b=2".
    // A list that does not begin with "<c>" is left as it is.
    commandList = loaded.commandList;
    // An asynchronous game is played without a clock, as its players' programs run it.
    if (record->async && commandList.rfind("<c>", 0) == 0) commandList.insert(3, "async=1|");
    return std::nullopt;
}

std::optional<Json> StoreRequests::takeGameReport(const Caller& caller, const Json& params, ZoneView& zone,
                                                  const BattleOutcome& outcome) {
    // Read again from the parameters, because this half may run later than `reportedBattle`, with
    // the replay in between.
    GameReport report = readReport(caller, params, clock_());
    const std::string game = "game #" + std::to_string(report.gameId);
    // What the clients say of the battle counts only as far as the battle itself, played again
    // here from its recorded commands, bears it out: its end and who won.
    if (!outcome.error.empty() || !outcome.ended)
        return failure("The results of " + game + " cannot be taken: its recorded commands do not play the battle to its end.");
    // Has to come before the loop below, which uses one index for both lists.
    if (outcome.results.size() != report.players.size())
        return failure("The report does not match the players of the game.");
    // Players are compared by position, so the report must list them in the replay's order. A
    // reported 1 is a win and other values count as 0: a report of 1, 2 against results of 1, 0
    // passes, and 2, 1 does not.
    for (std::size_t i = 0; i < report.players.size(); ++i)
        if ((report.players[i].result == 1 ? 1 : 0) != outcome.results[i])
            return failure("The results of " + game + " cannot be taken: they are not those of its recorded battle.");
    // Valor and the heroes' counters are the battle's own: a report claiming others is refused.
    if (outcome.report.is_object()) {
        // Valor is not compared but replaced, player by player in list order. A negative figure
        // becomes 0.
        const std::vector<Json> played = listParam(outcome.report, "players");
        for (std::size_t i = 0; i < report.players.size() && i < played.size(); ++i)
            report.players[i].valor = std::max<std::int64_t>(0, intParam(played[i], "vE", 0));
        std::vector<ReportedHero> heroes;
        for (const Json& h : listParam(outcome.report, "heroes"))
            if (intParam(h, "id", 0) > 0)
                heroes.push_back({intParam(h, "id", 0), readCounters(h), intParam(h, "bW", 0) == 1});
        // Each claimed hero needs an exact counterpart in the replay: the same id, the same
        // outcome and equal counters. One that differs in a single figure refuses the whole
        // report.
        for (const ReportedHero& claimed : report.heroes) {
            const auto same = std::find_if(heroes.begin(), heroes.end(), [&](const ReportedHero& h) {
                return h.heroId == claimed.heroId && h.won == claimed.won && h.counters == claimed.counters;
            });
            if (same == heroes.end())
                return failure("The results of " + game +
                               " cannot be taken: its heroes' figures are not those of its recorded battle.");
        }
        // The replay's list is stored in place of the claimed one, so a hero that the report left
        // out is still credited.
        report.heroes = std::move(heroes);
    }
    // The store decides again whether the game was already recorded, because another player's
    // report may have been taken since `reportedBattle` looked.
    ReportResult result = store_.recordGameStats(report);
    if (result.alreadyRecorded) return failure("The results of game #" + std::to_string(report.gameId) + " were already recorded.");
    if (result.playersMismatch) return failure("The report does not match the players of the game.");
    if (result.access != AccessResult::Ok) return failure(accessError(result.access, report.gameId));
    // The new ratings and results show in the rooms without a new login.
    for (const ReportedPlayer& p : report.players)
        if (p.accountId != 0) zone.setAccountVariables(p.accountId, userVariables(p.accountId));
    return Json::object();
}

// ---- maps -----------------------------------------------------------------------------------------

std::optional<Json> StoreRequests::mapRequest(const Caller& caller, const Json& params, ZoneView&) {
    // Handles "load", "delete", "saveNew" and "saveSelected" on the caller's own maps. The store
    // is always asked with the caller's account id, and "mapIndex" is echoed so that the client
    // knows which entry the reply is for.
    if (caller.accountId == 0) return failure(kMembersOnly);
    if (speaksForOther(caller, params)) return failure(kNotYours);
    std::string op = textParam(params, "op");
    Json reply{{"op", op}, {"mapIndex", intParam(params, "mapIndex", -1)}};
    const Json item = params.contains("mapItem") ? params.at("mapItem") : Json::object();
    // A missing "mapItem", or one that is no object, gives -1 here instead of an error; loading or
    // deleting is then left to the store's look-up.
    Id id = intParam(item, "id", -1);
    if (op == "load") {
        auto map = store_.map(caller.accountId, id);
        if (!map) return failure("That map is not among your maps.");
        reply["id"] = map->id;
        reply["mapItem"] = mapJson(*map);
        return reply;
    }
    if (op == "delete") {
        if (store_.deleteMap(caller.accountId, id) != MapResult::Ok) return failure("That map is not among your maps.");
        reply["id"] = id;
        return reply;
    }
    if (op != "saveNew" && op != "saveSelected") return failure("Unknown map request.");
    // A map's name is shown to others as a member's name is, and follows the same rule.
    if (const std::string name = textParam(item, "name"); !name.empty() && !platform::isUnambiguousName(name))
        return failure(kUnclearMapName);
    // The name rule above runs first so that an unclear name gets its own message; an empty name
    // passes it and is refused here with the other field errors.
    auto map = readMap(item);
    if (!map) return failure("The map could not be saved: a field is empty, too long or holds | = ; : , < > or &.");
    // The two save operations differ only in the store call. Running out of slots is told apart
    // from the other failures because the member can mend it by deleting a map.
    MapResult result = op == "saveNew" ? store_.saveNewMap(caller.accountId, *map) : store_.overwriteMap(caller.accountId, *map);
    if (result == MapResult::NoSlotLeft) return failure("All your map slots are in use. Delete a map to save a new one.");
    if (result != MapResult::Ok) return failure("That map is not among your maps.");
    reply["id"] = map->id;
    return reply;
}

// Looks through the built-in maps before the caller's own, so guests can load those too, and a
// built-in id wins over a stored map with the same number. Only a member's request goes on to the
// store.
std::optional<Json> StoreRequests::loadMap(const Caller& caller, const Json& params, ZoneView&) {
    const Json item = params.contains("mapItem") ? params.at("mapItem") : Json::object();
    Id id = intParam(item, "id", -1);
    Json reply{{"mapIndex", intParam(params, "mapIndex", -1)}};
    for (const StoredMap& map : builtInMaps())
        if (map.id == id) {
            reply["mapItem"] = mapJson(map);
            return reply;
        }
    auto map = caller.accountId == 0 ? std::nullopt : store_.map(caller.accountId, id);
    if (!map) return failure("That map is not among your maps.");
    reply["mapItem"] = mapJson(*map);
    return reply;
}

// ---- badges ---------------------------------------------------------------------------------------

std::optional<Json> StoreRequests::notifyUpdate(const Caller& caller, const Json& params, ZoneView& zone) {
    if (speaksForOther(caller, params)) return failure(kNotYours);
    // The counts of games and friend requests are 0 for guests without a call to the store, while
    // the number of users in the chat lobby is given to everyone.
    int games = caller.accountId == 0 ? 0 : store_.activeGameCount(caller.accountId);
    int invites = caller.accountId == 0 ? 0 : store_.friendRequestCount(caller.accountId);
    return Json{{"numActiveGames", games}, {"numFriendInvites", invites}, {"numChatUsers", zone.usersInRoom(kChatLobby)}};
}

}  // namespace server::requests

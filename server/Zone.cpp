/*
 * Runs the zone: logins, rooms, seats, variables, chat and the game commands between players. A
 * message enters through handle, which finds its method in handlers_; that method checks the
 * request, changes the maps of connections, users and rooms, and sends frames to the peers. The
 * maps have no lock, so slow work goes to workers_ and its result is posted back to io_, where the
 * state may be touched again. Connections, users and rooms point at each other, so entering,
 * leaving and ending a session must go through joinRoom, leaveRoom and dropUser. runs_ ties a
 * recorded game to the room that plays it, and turnChecks_ queues commands whose turn must be
 * checked first.
 */
#include "Zone.hpp"

#include "CmdChannel.hpp"
#include "Names.hpp"

#include "core/CommandTypes.hpp"
#include "core/Frame.hpp"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace vxserver {

namespace {

// Applies to one list of room or user variables, including those given when a room is made. A
// longer list is refused whole.
constexpr std::size_t kMaxVarsPerWrite = 64;
// Counts against new names only: in a full room the existing variables can still be changed or
// removed.
constexpr std::size_t kMaxVarsPerRoom = 96;
constexpr std::size_t kMaxValueLength = 2048;
constexpr std::size_t kMaxSummaryIds = 500;
constexpr std::size_t kMaxPasswordLength = 64;
// What one user can make every other user of its room receive: its own variables (those the
// server writes come on top), and their values' bytes in all.
constexpr std::size_t kMaxOwnUserVars = 16;
// Counted as the length of each name plus its text value, or plus 8 for a value that is not text.
constexpr std::size_t kMaxOwnUserVarBytes = 4096;
// Users of one page of a room's user list; a user record is bounded by the limits above, so
// a page stays far below what a client's queue holds.
constexpr std::size_t kUsersPerPage = 100;
// Compared without regard to case, and only a login with an empty password is taken as a guest's.
constexpr const char* kGuestName = "guest";

// Written by the server only: account data, ratings, the seat mirror.
bool isServerOwnedUserVar(const std::string& name) {
    static const char* kOwned[] = {"vxId",       "avatar",   "avgRating", "rating", "duelRating",
                                   "teamRating", "ffaRating", "wins",      "losses", "playerIndex"};
    for (const char* owned : kOwned)
        if (name == owned) return true;
    return false;
}

// "player1" to "player8": the seat number, else 0.
int seatOfVar(const std::string& name) {
    // The length is tested first, so the character read exists. "player3" gives 3, while "player9"
    // and "player12" give 0.
    if (name.size() == 7 && name.starts_with("player") && name[6] >= '1' && name[6] <= '8') return name[6] - '0';
    return 0;
}

std::string seatVar(int seat) { return "player" + std::to_string(seat); }

// A null value counts as unset, the same as a missing one.
bool isUnset(const std::map<std::string, Json>& vars, const std::string& key) {
    auto it = vars.find(key);
    return it == vars.end() || it->second.is_null();
}

// Gives numbers and truth values the text a client would write, so 2 and "2" read alike. Null,
// lists and objects become an empty text.
std::string valueText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    if (v.is_number()) return v.dump();
    return {};
}

// Lists and objects are refused, which keeps every variable a single value of bounded size.
bool isAcceptableValue(const Json& v) {
    if (v.is_null() || v.is_boolean() || v.is_number()) return true;
    return v.is_string() && v.get_ref<const std::string&>().size() <= kMaxValueLength;
}

// Reads [[name, value], ...]; nothing when the form is wrong.
std::optional<std::vector<std::pair<std::string, Json>>> readVarList(const Json& list) {
    if (!list.is_array() || list.size() > kMaxVarsPerWrite) return std::nullopt;
    std::vector<std::pair<std::string, Json>> out;
    // One bad entry refuses the whole list, so no caller applies half of a write. Order and
    // repeated names are kept, because the callers apply the pairs one after another.
    for (const auto& entry : list) {
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) return std::nullopt;
        const auto& name = entry[0].get_ref<const std::string&>();
        if (!isValidVariableName(name) || !isAcceptableValue(entry[1])) return std::nullopt;
        out.emplace_back(name, entry[1]);
    }
    return out;
}

// The pointer leads into the message itself and is good only as long as that message lives. Null
// means missing or not text.
const std::string* stringField(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// Read as 64 bits and checked before narrowing, so 3000000000 gives nothing instead of a wrapped
// number. A fraction or a text gives nothing too.
std::optional<int> intField(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
}

// The fallback also covers a field of the wrong type, not just a missing one.
bool boolField(const Json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 can be.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Encodes once into a shared, unchangeable text, so one frame can be handed to many peers. Bytes
// that are not valid UTF-8 are replaced, since dump would otherwise throw.
std::shared_ptr<const std::string> frameOf(const Json& message) {
    return std::make_shared<const std::string>(platform::encodeFrame(message.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

// The two reply forms: named fields here, a plain list of texts in xtString. Answers on the "cmd"
// channel use the second.
Json xtObject(Json data) { return Json{{"t", "xt"}, {"form", "object"}, {"data", std::move(data)}}; }

Json xtString(std::vector<std::string> data) { return Json{{"t", "xt"}, {"form", "string"}, {"data", std::move(data)}}; }

// The relayed lobby commands the server acts on itself (`followLobbyCommand`).
bool isFollowedLobbyCommand(const std::string& type) { return type == "mH" || type == "bootPlayer" || type == "banPlayer"; }

// Room variables the game host alone writes.
bool isHostOnlyRoomVar(const std::string& name) {
    static const char* kHostOnly[] = {"gameStatus", "humanPlayers", "numPlayers", "maxPlayers", "numBots",
                                      "clientVersion", "minVersion", "gId"};
    for (const char* owned : kHostOnly)
        if (name == owned) return true;
    return false;
}

// Version texts are digits and dots ("1.8.7"), so they read the same in every summary.
bool isVersionText(const Json& value) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    return !text.empty() && text.size() <= 16 && text.find_first_not_of("0123456789.") == std::string::npos;
}

// Null removes a variable, so it passes whatever the name; apart from that only the two version
// names have a form to keep.
bool isAllowedValueFor(const std::string& name, const Json& value) {
    if (value.is_null()) return true;
    if (name == "clientVersion" || name == "minVersion") return isVersionText(value);
    return true;
}

// "Game #" + record id: the rooms that play a loaded recorded game.
constexpr std::string_view kGameRoomPrefix = "game #";

bool isReservedRoomName(const std::string& name) {
    // The prefix constant must stay in lower case, since the name is folded before the comparison.
    // "GAME #12" is reserved, "Game 12" is not.
    return name.size() >= kGameRoomPrefix.size() && lowerAscii(name.substr(0, kGameRoomPrefix.size())) == kGameRoomPrefix;
}

// The names of a room's `humanPlayers`, joined by ",".
bool namesList(const Json& value, const std::string& name) {
    const std::string list = valueText(value);
    std::size_t start = 0;
    // Compares whole entries between commas: "Ann,Bob" contains "Bob" but not "Bo".
    while (start <= list.size()) {
        const auto end = list.find(',', start);
        if (list.compare(start, end == std::string::npos ? std::string::npos : end - start, name) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// A missing or unreadable status is 0, which counts as not started. Both the number 2 and the text
// "2" give 2.
int gameStatusOf(const std::map<std::string, Json>& vars) {
    auto it = vars.find("gameStatus");
    if (it == vars.end()) return 0;
    if (it->second.is_number_integer()) return static_cast<int>(it->second.get<std::int64_t>());
    return static_cast<int>(parseId(valueText(it->second)).value_or(0));
}

// Looks at every position of the longer text even after a difference, so the time does not show
// how much of a guess was right. Unequal lengths are noted at the start, because the padding zeros
// alone could match a zero byte.
bool constantTimeEquals(const std::string& a, const std::string& b) {
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        diff |= x ^ y;
    }
    return diff == 0;
}

}  // namespace

// Without a store only guests can log in. Without workers the slow jobs run on the io_ thread
// instead.
Zone::Zone(const ServerConfig& config, AccountStore* store, asio::io_context& io, asio::thread_pool* workers)
    : config_(config), store_(store), io_(io), workers_(workers) {
    // A message type missing from this table is answered with "Unknown request." by handle and
    // counts as a protocol error.
    handlers_ = {
        {"login", &Zone::onLogin},
        {"logout", &Zone::onLogout},
        {"getRoomList", &Zone::onGetRoomList},
        {"joinRoom", &Zone::onJoinRoom},
        {"leaveRoom", &Zone::onLeaveRoom},
        {"createRoom", &Zone::onCreateRoom},
        {"setRoomVars", &Zone::onSetRoomVars},
        {"setUserVars", &Zone::onSetUserVars},
        {"pubMsg", &Zone::onPublicMessage},
        {"privMsg", &Zone::onPrivateMessage},
        {"modMsg", &Zone::onModeratorMessage},
        {"adminMsg", &Zone::onAdminMessage},
        {"xt", &Zone::onExtension},
        {"becomePlayer", &Zone::onBecomePlayer},
        {"becomeSpectator", &Zone::onBecomeSpectator},
        {"getRoomUsers", &Zone::onGetRoomUsers},
    };
    // The fixed rooms. Only the chat lobby shows its users to each other; the
    // gateway rooms would otherwise send every login to everybody.
    createRoomRecord("Access", false, false, false, config_.lobbyMaxUsers, 0);
    lobbyRoomId_ = createRoomRecord(kLobbyRoom, false, false, true, config_.lobbyMaxUsers, 0).id;
    createRoomRecord("Registration", false, false, false, config_.lobbyMaxUsers, 0);
    createRoomRecord("Limbo", false, false, false, config_.lobbyMaxUsers, 0);
}

// ---- connections ----

ConnId Zone::addConnection(std::shared_ptr<Peer> peer, std::string address) {
    // Ids count upwards, so an answer that arrives for a closed connection finds nothing rather
    // than a newer client.
    const ConnId id = nextConn_++;
    Conn conn;
    conn.peer = std::move(peer);
    conn.address = std::move(address);
    conns_[id] = std::move(conn);
    return id;
}

// May be called again for a connection already gone: a replaced session is removed by the new
// login, and its own closing then finds nothing to do.
void Zone::removeConnection(ConnId connId) {
    auto it = conns_.find(connId);
    if (it == conns_.end()) return;
    if (User* user = userOf(it->second)) dropUser(*user);
    if (it->second.loginPending) {
        // The check's answer will find no connection; count it now as the failure it may be.
        endLoginCheck(it->second);
        // endLoginCheck leaves pendingLoginName in place, so both counts can still be reached
        // here.
        countLoginFailure("a:" + it->second.address);
        countLoginFailure("u:" + it->second.pendingLoginName);
    }
    conns_.erase(it);
}

// The fast road for a command the network thread has already read. `prepared` must come from this
// same message, because the message is what is used when the command has to be held.
void Zone::handle(ConnId connId, const Json& message, const PreparedCmd* prepared) {
    if (!prepared) return handle(connId, message);
    auto it = conns_.find(connId);
    if (it == conns_.end() || it->second.closed) return;
    // Held behind a turn check, it takes the zone's own road later.
    if (it->second.turnCheckPending) return handle(connId, message);
    User* user = userOf(it->second);
    if (!user) return replyError(it->second, "cmd", "You are not logged in.");
    try {
        onPreparedCmd(*user, *prepared);
    } catch (const Json::exception&) {
        protocolError(connId, "xt", "Malformed request.");
    } catch (const std::exception& e) {
        std::cerr << "vexmoor-server: request xt failed: " << e.what() << "\n";
        protocolError(connId, "xt", "The server could not complete the request.");
    }
}

// Reads only its arguments and no zone state, so it can run outside the zone's thread. A null
// result is not a refusal: the message then goes through onExtension and onCmd, which answer it
// with the fitting error.
std::unique_ptr<const Zone::PreparedCmd> Zone::prepareCmd(const Json& message, std::size_t maxCommandLength) {
    // Only what `onExtension` and `onCmd` would pass on to the room's checks: any other
    // request, and every one the zone answers by its text alone, takes the zone's own road.
    const auto t = message.find("t");
    if (t == message.end() || *t != "xt") return nullptr;
    const auto ext = message.find("ext"), cmd = message.find("cmd"), form = message.find("form"),
               params = message.find("params");
    if (ext == message.end() || *ext != kExtensionName || cmd == message.end() || *cmd != "cmd" ||
        form == message.end() || *form != "string" || params == message.end() || !params->is_array() ||
        params->size() < 2 || params->size() > 3)
        return nullptr;
    for (const auto& p : *params)
        if (!p.is_string()) return nullptr;
    // The parameters are the target, the command text and, if there is a third, the id of the game
    // record.
    const auto& text = (*params)[1].get_ref<const std::string&>();
    if (text.size() > maxCommandLength) return nullptr;
    auto target = parseCmdTarget((*params)[0].get_ref<const std::string&>());
    if (!target || target->summary || target->lobby) return nullptr;
    auto commands = readCommandText(text);
    if (!commands) return nullptr;
    auto prepared = std::make_unique<PreparedCmd>();
    for (const auto& command : *commands) {
        auto type = command.text("cT");
        // Leaves the refusal to onCmd, which tells the sender which type is reserved.
        if (platform::isServerOnlyCommand(type)) return nullptr;
        prepared->types.push_back(std::move(type));
    }
    if (params->size() == 3) {
        prepared->recordId = parseId((*params)[2].get_ref<const std::string&>());
        if (!prepared->recordId) return nullptr;
    }
    prepared->target = std::move(*target);
    prepared->commands = std::move(*commands);
    // The target is kept as text too, since a command that waits for a turn check is stored as
    // text and read again later.
    prepared->targetText = (*params)[0].get_ref<const std::string&>();
    prepared->text = text;
    // The costly encoding is done here, so the zone's thread has only to hand the frame out.
    prepared->relayFrame = frameOf(xtString({text}));
    return prepared;
}

void Zone::handle(ConnId connId, const Json& message) {
    auto it = conns_.find(connId);
    if (it == conns_.end() || it->second.closed) return;
    // While one command of this connection waits for its turn check, whatever it sends next is
    // held in order. Handled at once, a later command or a leave would overtake the waiting one.
    if (it->second.turnCheckPending) {
        // Far more than a player's program sends while one command is checked.
        constexpr std::size_t kMaxHeld = 64;
        // The 65th held message is refused. The refusal is passed with counts false, so it brings
        // the connection no nearer to being closed.
        if (it->second.held.size() >= kMaxHeld)
            return protocolError(connId, message.at("t").get<std::string>(),
                                 "The server is busy. Please try again in a moment.", false);
        it->second.held.push_back(message);
        return;
    }
    // Callers must pass a message whose "t" is text, since this read comes before the try block
    // that answers malformed requests.
    const auto& type = message.at("t").get_ref<const std::string&>();
    auto handler = handlers_.find(type);
    if (handler == handlers_.end()) {
        protocolError(connId, type, "Unknown request.");
        return;
    }
    try {
        (this->*handler->second)(connId, it->second, message);
    } catch (const Json::exception&) {
        // A field of the wrong type deep in a request: the request is refused, the zone is untouched.
        protocolError(connId, type, "Malformed request.");
    } catch (const std::exception& e) {
        // A fault behind a handler (the store, memory) must not end the zone's thread.
        std::cerr << "vexmoor-server: request " << type << " failed: " << e.what() << "\n";
        protocolError(connId, type, "The server could not complete the request.");
    }
}

// Looks the connection up again by id, as the handler that failed may have removed it. At the
// limit the closed flag is set first, so messages still arriving are ignored while the peer shuts
// down.
void Zone::protocolError(ConnId connId, const std::string& what, const std::string& error, bool counts) {
    auto it = conns_.find(connId);
    if (it == conns_.end() || it->second.closed) return;
    replyError(it->second, what, error);
    if (counts && ++it->second.errors >= config_.protocolErrorsBeforeClose) {
        it->second.closed = true;
        it->second.peer->close();
    }
}

// Registering a command a second time replaces the earlier handler.
void Zone::registerExtension(const std::string& command, ExtensionHandler handler) {
    extensions_[command] = std::move(handler);
}

// ---- login ----

// Failures are counted per address and per account name: a success on one account clears
// neither the address's count nor another account's, and checks still running count too.
int Zone::loginWaitMs(const std::string& key) const {
    auto it = loginFailures_.find(key);
    if (it == loginFailures_.end()) return 0;
    const int attempts = it->second.count + it->second.pending;
    // Failures and running checks are added up, so many logins started at once use up the free
    // attempts as surely as failed ones.
    if (attempts < config_.freeLoginFailures) return 0;
    // The wait doubles with each attempt past the free ones. With 3 free failures, 5 attempts give
    // an excess of 2 and 1000 << 2 = 4000 ms, unless maxLoginBackoffMs is lower. The cap at 16
    // keeps the shift within range.
    const int excess = std::min(attempts - config_.freeLoginFailures, 16);
    const auto backoff = std::min<std::int64_t>(config_.maxLoginBackoffMs, std::int64_t{1000} << excess);
    // A running check has no end to measure from, so the full wait applies until it is answered.
    if (it->second.pending > 0) return static_cast<int>(backoff);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - it->second.last).count();
    return elapsed >= backoff ? 0 : static_cast<int>(backoff - elapsed);
}

void Zone::countLoginFailure(const std::string& key) {
    // Forget keys whose back-off has long run out, so the table stays small.
    if (loginFailures_.size() > 20'000) {
        // Entries with a check still running are kept, because endLoginCheck has to find them
        // again. After twice the longest back-off an entry can no longer cause a wait by itself.
        const auto stale = Clock::now() - 2 * std::chrono::milliseconds(config_.maxLoginBackoffMs);
        std::erase_if(loginFailures_,
                      [&](const auto& entry) { return entry.second.pending == 0 && entry.second.last < stale; });
    }
    auto& f = loginFailures_[key];
    ++f.count;
    f.last = Clock::now();
}

// Takes back the two pending marks set by onLogin, so it must run while pendingLoginName still
// holds the key. A success on the same name may have erased the entry along with another check's
// mark, hence the test before counting down.
void Zone::endLoginCheck(Conn& conn) {
    conn.loginPending = false;
    for (const auto& key : {"a:" + conn.address, "u:" + conn.pendingLoginName})
        if (auto it = loginFailures_.find(key); it != loginFailures_.end() && it->second.pending > 0) --it->second.pending;
}

// The connection stays open for another try. Pending marks are not taken back here: after a
// started check, endLoginCheck has to come first. The name is cleared last because the count needs
// it.
void Zone::failLogin(Conn& conn, const std::string& error, bool countsAsFailure) {
    conn.loginPending = false;
    if (countsAsFailure) {
        countLoginFailure("a:" + conn.address);
        if (!conn.pendingLoginName.empty()) countLoginFailure("u:" + conn.pendingLoginName);
        std::cerr << "vexmoor-server: failed login from " << conn.address << " ("
                  << loginFailures_["a:" + conn.address].count << " in a row)\n";
    }
    conn.pendingLoginName.clear();
    sendConn(conn, xtObject({{"cmd", "Login"}, {"error", error}}));
}

void Zone::onLogin(ConnId connId, Conn& conn, const Json& msg) {
    // Also refuses a second login while the first is being checked, so a connection has at most
    // one check running.
    if (conn.userId >= 0 || conn.loginPending) return replyError(conn, "Login", "You are already logged in.");
    const auto* zone = stringField(msg, "zone");
    const auto* loginName = stringField(msg, "name");
    const auto* password = stringField(msg, "password");
    if (!zone || !loginName || !password || loginName->size() > 128 || password->size() > 128)
        return replyError(conn, "Login", "Malformed login.");
    if (*zone != kZoneName) return failLogin(conn, "Unknown zone.", false);
    // "Wanderer:1.8.7,#3": the name is everything before the last ":".
    const auto colon = loginName->rfind(':');
    // A name without ":" is taken whole.
    const std::string name = colon == std::string::npos ? *loginName : loginName->substr(0, colon);

    if (equalsIgnoreCase(name, kGuestName) && password->empty()) {
        std::string guest;
        // Online names are kept in lower case, so a number is skipped when a member with that
        // guest name is online.
        do {
            guest = "Guest" + std::to_string(nextGuest_++);
        } while (namesOnline_.count(lowerAscii(guest)));
        const Json fields = store_ ? store_->loginReplyFields(Account{}) : Json::object();
        return completeLogin(connId, guest, 0, AccountRole::Member, Json::object(), fields);
    }
    if (!store_) return failLogin(conn, "Member login is not available on this server.", false);
    const std::string key = foldName(name);
    // The longer of the two waits holds. Being refused for waiting is not counted as a failure, so
    // asking too early does not lengthen the wait. The seconds are rounded up: 1 ms left is shown
    // as 1.
    if (const int wait = std::max(loginWaitMs("a:" + conn.address), loginWaitMs("u:" + key)); wait > 0)
        return failLogin(conn,
                         "Too many failed logins. Try again in " + std::to_string((wait + 999) / 1000) + " seconds.",
                         false);
    // Set before the format check below, so a malformed attempt is counted against the name as
    // well as the address.
    conn.pendingLoginName = key;
    // Gets the same answer as a wrong password and counts the same, but costs no hashing.
    if (!isValidPlayerName(name) || !isLoginDigest(*password))
        return failLogin(conn, "Invalid user name or password.", true);
    conn.loginPending = true;
    // Marked before the check starts: logins arriving on other connections meanwhile already see
    // this one in loginWaitMs.
    ++loginFailures_["a:" + conn.address].pending;
    ++loginFailures_["u:" + key].pending;
    // The job copies what it needs and holds the connection's id instead of a reference, since the
    // connection may close while it runs.
    auto check = [this, connId, name, digest = *password] {
        std::optional<Account> account;
        try {
            account = store_->authenticate(name, digest);
        } catch (const std::exception& e) {
            std::cerr << "vexmoor-server: login check failed: " << e.what() << "\n";
        }
        // Posted after an exception too, with no account, so each started check ends in
        // finishMemberLogin and is counted there as a failure.
        asio::post(io_, [this, connId, account] { finishMemberLogin(connId, account); });
    };
    if (workers_) asio::post(*workers_, std::move(check));
    else check();
}

void Zone::finishMemberLogin(ConnId connId, std::optional<Account> account) {
    auto it = conns_.find(connId);
    if (it == conns_.end()) return;  // gone while the password was checked (removeConnection ended the check)
    Conn& conn = it->second;
    // Comes before both outcomes: failLogin would count this attempt twice if its pending mark
    // were still there.
    endLoginCheck(conn);
    if (!account) return failLogin(conn, "Invalid user name or password.", true);
    // Only this account's own failures are forgiven; the address keeps its count until it runs out.
    loginFailures_.erase("u:" + conn.pendingLoginName);
    conn.pendingLoginName.clear();
    // A second login of one account replaces the first session.
    if (auto online = onlineAccounts_.find(account->id); online != onlineAccounts_.end()) {
        // The old session is removed completely before the new user is made. Were it dropped
        // later, dropUser would erase the account's entry in onlineAccounts_ that by then belongs
        // to the new session.
        if (User* old = findUser(online->second)) {
            // Copied because removeConnection destroys the user it is read from.
            const ConnId oldConn = old->conn;
            if (auto c = conns_.find(oldConn); c != conns_.end()) c->second.peer->close();
            removeConnection(oldConn);
        }
    }
    Json vars = store_->userVariables(*account);
    Json reply = store_->loginReplyFields(*account);
    // This is the login before the present one: the account was read earlier, and markLogin stores
    // the new time only after the reply fields have been fetched.
    reply["lastLogin"] = account->lastLogin;
    store_->markLogin(account->id, std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
    completeLogin(connId, account->name, account->id, account->role, vars, reply);
}

// The common end of guest and member logins. A guest comes with account id 0 and is not entered in
// onlineAccounts_, so several guests can be online under that id.
void Zone::completeLogin(ConnId connId, const std::string& name, int vxId, AccountRole role, const Json& extraVars,
                         const Json& replyFields) {
    Conn& conn = conns_.at(connId);
    conn.loginPending = false;
    User user;
    user.id = nextUserId++;
    user.conn = connId;
    user.peer = conn.peer.get();
    user.name = name;
    user.vxId = vxId;
    user.role = role;
    user.vars["vxId"] = vxId;
    if (extraVars.is_object())
        for (auto& [k, v] : extraVars.items()) user.vars[k] = v;
    conn.userId = user.id;
    conn.peer->setLoggedIn(true);
    if (vxId > 0) onlineAccounts_[vxId] = user.id;
    // These defaults give the client every field even when the store has nothing to add, as for a
    // guest; the fields from the store then overwrite them.
    Json reply = {{"cmd", "Login"},       {"error", ""},         {"name", name},          {"myUserId", user.id},
                  {"vxId", vxId},         {"heroesList", Json::array()}, {"emailAddress", ""},
                  {"receiveNews", "0"},   {"receiveEmailNotifys", "0"},  {"defaultMapList", Json::array()},
                  {"mapList", Json::array()}, {"mapSlots", 0},   {"newsItems", Json::array()},
                  {"friends", Json::array()}};
    if (replyFields.is_object())
        for (auto& [k, v] : replyFields.items()) reply[k] = v;
    ++namesOnline_[lowerAscii(user.name)];
    // A new user is in no game room yet, so it receives the changes of the room list.
    followingRoomList_.insert(user.id);
    // The connection keeps a direct pointer to the user. dropUser has to clear it before the user
    // is erased.
    conn.user = &users_.emplace(user.id, std::move(user)).first->second;
    sendConn(conn, xtObject(std::move(reply)));
}

// Leaving the room comes first, since that step still announces the user and may choose a new
// host. The reference is dead once this returns, so callers must not use the user afterwards.
void Zone::dropUser(User& user) {
    leaveRoom(user);
    if (auto conn = conns_.find(user.conn); conn != conns_.end() && conn->second.user == &user) conn->second.user = nullptr;
    if (user.vxId > 0) onlineAccounts_.erase(user.vxId);
    followingRoomList_.erase(user.id);
    const auto key = lowerAscii(user.name);
    // Names are counted, not just marked, so a name stays listed until its last holder has gone.
    if (auto n = namesOnline_.find(key); n != namesOnline_.end() && --n->second <= 0) namesOnline_.erase(n);
    users_.erase(user.id);
}

void Zone::onLogout(ConnId, Conn& conn, const Json&) {
    User* user = userOf(conn);
    if (!user) return replyError(conn, "logout", "You are not logged in.");
    dropUser(*user);
    // With -1 the connection can log in again. It also makes runSlow drop an answer meant for the
    // session that has ended.
    conn.userId = -1;
    conn.peer->setLoggedIn(false);
    sendConn(conn, Json{{"t", "logout"}});
}

// ---- rooms ----

Zone::Room& Zone::createRoomRecord(const std::string& name, bool isGame, bool isTemp, bool announce, int maxUsers,
                                   int maxSpectators) {
    Room room;
    room.id = nextRoomId++;
    room.name = name;
    room.isGame = isGame;
    room.isTemp = isTemp;
    room.announce = announce;
    room.maxUsers = maxUsers;
    room.maxSpectators = maxSpectators;
    // onCreateRoom holds this count against its limit; removeRoom takes it back.
    if (isGame) ++gameRooms_;
    // The caller must have checked that the name is free: emplace keeps an existing entry, so a
    // second room of that name could not be found by it.
    roomIdsByName_.emplace(lowerAscii(name), room.id);
    return rooms_.emplace(room.id, std::move(room)).first->second;
}

void Zone::onGetRoomList(ConnId, Conn& conn, const Json&) {
    if (!userOf(conn)) return replyError(conn, "getRoomList", "You are not logged in.");
    Json rooms = Json::array();
    // Sent without users and variables, which a client gets for the one room it joins.
    for (const auto& [id, room] : rooms_) rooms.push_back(roomInfo(room, false));
    sendConn(conn, Json{{"t", "roomList"}, {"rooms", std::move(rooms)}});
}

// An empty text means the user may join. Nothing is changed here, so a refused user stays where it
// is.
std::string Zone::joinRefusal(const User& user, const Room& room, const std::string& password, bool spectator) const {
    if (user.roomId == room.id) return "You are already in this room.";
    if (!room.password.empty() && !constantTimeEquals(room.password, password)) return "Wrong password.";
    // Rooms that are not games have no bans, seats or spectators; only their number of users is
    // limited.
    if (!room.isGame) {
        return static_cast<int>(room.users.size()) >= room.maxUsers ? "The room is full." : "";
    }
    if (auto it = room.vars.find("bannedIDs"); it != room.vars.end()) {
        const std::string list = valueText(it->second);
        std::size_t start = 0;
        while (start <= list.size()) {
            auto end = list.find(',', start);
            // The list holds account ids, not session ids, so a member stays banned after logging
            // in again. An entry that is not a number matches nobody.
            if (parseId(list.substr(start, end == std::string::npos ? std::string::npos : end - start)) == user.vxId)
                return "You are banned from this game.";
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    // A spectator needs no seat and may enter a running game, but only after the password and the
    // ban list have been passed.
    if (spectator) return spectatorCount(room) >= room.maxSpectators ? "No spectator slots are open." : "";
    if (!maySit(room, user)) return "The game has already started.";
    return freeSeat(room, user.name) == 0 ? "The game is full." : "";
}

void Zone::onJoinRoom(ConnId, Conn& conn, const Json& msg) {
    User* user = userOf(conn);
    if (!user) return sendConn(conn, Json{{"t", "joinError"}, {"error", "You are not logged in."}});
    Room* room = nullptr;
    auto it = msg.find("room");
    if (it != msg.end() && it->is_number_integer()) room = findRoom(it->get<int>());
    else if (it != msg.end() && it->is_string()) room = findRoomByName(it->get<std::string>());
    const auto* password = stringField(msg, "password");
    const bool spectator = boolField(msg, "spectator", false);
    if (!room) return sendConn(conn, Json{{"t", "joinError"}, {"error", "The room does not exist."}});
    // Asked before joinRoom, because joinRoom takes the user out of its present room first. A room
    // given by name is found without regard to case.
    const auto refusal = joinRefusal(*user, *room, password ? *password : "", spectator);
    if (!refusal.empty()) return sendConn(conn, Json{{"t", "joinError"}, {"error", refusal}});
    joinRoom(*user, *room, spectator);
}

// Checks nothing itself. The caller must have asked joinRefusal, or have just made the room, so
// that a player finds a free seat.
void Zone::joinRoom(User& user, Room& room, bool spectator) {
    leaveRoom(user);
    // users and peers run in parallel, entry for entry, and deliverCommand relies on it. userIds
    // holds the same ids in order for the pages of the user list. The joiner must be last in
    // users, since roomInfo takes the last entry as the one who joins.
    room.users.push_back(user.id);
    room.peers.push_back(user.peer);
    room.userIds.insert(user.id);
    user.roomId = room.id;
    user.room = &room;
    if (room.isGame) followingRoomList_.erase(user.id);
    // Snapshot first, then the seat: the playerIndex update, then the seat variable.
    send(user, Json{{"t", "joinOk"}, {"room", roomInfo(room, true)}});
    if (room.announce) {
        // Made from the kept record: in a big lobby every entry goes to everybody.
        const auto frame = std::make_shared<const std::string>(platform::encodeFrame(
            "{\"roomId\":" + std::to_string(room.id) + ",\"t\":\"userEnter\",\"user\":" + userRecordText(user) + "}"));
        for (int id : room.users)
            if (id != user.id)
                if (User* u = findUser(id)) sendFrame(*u, frame);
    }
    if (room.isGame) {
        if (spectator) {
            user.spectator = true;
            // Someone who never had a seat, or has just left one, may already stand at -1 or have
            // no value; an update is sent only when the value changes.
            if (user.vars["playerIndex"] != Json(-1)) {
                user.vars["playerIndex"] = -1;
                varsChanged(user);
                announceUserVars(user, {"playerIndex"});
            }
            // Holds just the latest spectator's name; the number of spectators is counted from the
            // users.
            room.vars["spectator"] = user.name;
            announceRoomVars(room, {"spectator"});
        } else {
            // The seat is set on the user before the variables are, because seatHeldByUser goes by
            // this number.
            user.seat = freeSeat(room, user.name);
            user.vars["playerIndex"] = user.seat;
            varsChanged(user);
            announceUserVars(user, {"playerIndex"});
            room.vars[seatVar(user.seat)] = user.name;
            announceRoomVars(room, {seatVar(user.seat)});
            noteSeated(room, user);
        }
        pushSummaryToLobby(room);
    }
}

void Zone::leaveRoom(User& user) {
    Room* room = findRoom(user.roomId);
    if (!room) return;
    if (const auto at = std::find(room->users.begin(), room->users.end(), user.id); at != room->users.end()) {
        // The peer is erased first: its place is worked out from `at`, which the next erase makes
        // invalid.
        room->peers.erase(room->peers.begin() + (at - room->users.begin()));
        room->users.erase(at);
    }
    room->userIds.erase(user.id);
    // From here on the leaver is out of the room's lists, so electHost cannot choose it and the
    // messages below do not reach it.
    user.roomId = -1;
    user.room = nullptr;
    followingRoomList_.insert(user.id);
    if (room->announce)
        sendToRoom(*room, Json{{"t", "userLeave"}, {"roomId", room->id}, {"userId", user.id}, {"name", user.name}});
    if (room->isGame) {
        std::vector<std::string> changed;
        if (user.seat > 0) {
            // Remembered by name, so a player who comes back, even with a new session, gets the
            // old seat if it is still free.
            room->lastSeat[user.name] = user.seat;
            room->vars.erase(seatVar(user.seat));
            changed.push_back(seatVar(user.seat));
        }
        // A right to become host that was granted but not yet used ends with the leave.
        if (room->pendingHost == user.id) room->pendingHost = -1;
        if (auto host = room->vars.find("gameHost"); host != room->vars.end() && host->second == Json(user.name))
            electHost(*room, changed);
        user.seat = 0;
        user.spectator = false;
        user.vars["playerIndex"] = -1;
        varsChanged(user);
        // The freed seat and the new host go out as one update.
        if (!changed.empty() && !room->users.empty()) announceRoomVars(*room, changed);
    }
    // The room may be destroyed here, so neither it nor a pointer to it can be used after this
    // call. The fixed rooms are not temporary and stay when empty.
    if (room->users.empty() && room->isTemp) {
        removeRoom(room->id);
    } else if (room->isGame) {
        pushSummaryToLobby(*room);
    }
}

// Once a game has started, only its own players take a seat.
bool Zone::maySit(const Room& room, const User& user) const {
    if (gameStatusOf(room.vars) <= 0) return true;
    auto players = room.vars.find("humanPlayers");
    // With the status above 0 and humanPlayers "Ann,Bob", Bob may sit down again but Cid may not.
    // A room without that variable lets anyone sit.
    return players == room.vars.end() || namesList(players->second, user.name);
}

// Returns true when the room plays this record afterwards. The store is asked last, once the
// checks on the zone's own state have passed.
bool Zone::bindRecord(Room& room, const User& user, int recordId) {
    if (room.recordId == recordId) return true;
    // A guest's record is bound where it was created; guests share account id 0, so the store
    // cannot tell them apart.
    if (user.vxId <= 0 || !store_) return false;
    // A member's first command of a game binds it, when the store names him a player of it;
    // later only the host moves the room on to a new game.
    if (room.recordId != -1 && !isHostOf(user, room)) return false;
    // One record is played in one room at a time. A run counts as taken only while its room exists
    // and is still bound to it.
    if (auto run = runs_.find(recordId); run != runs_.end() && run->second.roomId != room.id) {
        const Room* other = findRoom(run->second.roomId);
        if (other && other->recordId == recordId) return false;
    }
    if (!store_->isGamePlayer(recordId, user.vxId)) return false;
    attachRecord(room, recordId);
    return true;
}

void Zone::attachRecord(Room& room, int recordId) {
    // A room moving to another game gives up the run of its old one.
    if (room.recordId >= 0 && room.recordId != recordId) runs_.erase(room.recordId);
    room.recordId = recordId;
    RecordRun& run = runs_[recordId];
    // Starts from nothing, so neither an earlier end nor earlier players carry over. Those seated
    // now are noted again below.
    run = RecordRun{};
    run.roomId = room.id;
    if (store_) run.playerNames = store_->gamePlayerNames(recordId);
    for (int id : room.users)
        if (const User* u = findUser(id)) noteSeated(room, *u);
}

void Zone::noteSeated(Room& room, const User& user) {
    if (room.recordId < 0 || user.seat == 0 || user.spectator) return;
    auto run = runs_.find(room.recordId);
    if (run == runs_.end()) return;
    // Only ever added to: leaving the seat does not remove a player, because gameRanFor asks who
    // took part and not who is still there.
    run->second.seatedUsers.insert(user.id);
    if (user.vxId > 0) run->second.seatedAccounts.insert(user.vxId);
}

// The host is known by name, through the gameHost variable, and not by a session id.
bool Zone::isHostOf(const User& user, const Room& room) const {
    const auto host = room.vars.find("gameHost");
    return host != room.vars.end() && host->second.is_string() && host->second.get_ref<const std::string&>() == user.name;
}

// Called after a record was made from a room. A room already bound to another record moves on only
// for its host, and a record that has a run elsewhere is left alone. A request that does not fit
// is dropped without a reply.
void Zone::bindRoomToRecord(int userId, int recordId) {
    User* user = findUser(userId);
    Room* room = user ? findRoom(user->roomId) : nullptr;
    if (!room || !room->isGame || recordId < 0) return;
    if (room->recordId != -1 && room->recordId != recordId && !isHostOf(*user, *room)) return;
    if (auto run = runs_.find(recordId); run != runs_.end() && run->second.roomId != room->id) return;
    attachRecord(*room, recordId);
}

// Vouches for a reported game: the reporter and every listed member must have sat in its room.
// Guests in the list, with ids of 0 or less, are not compared.
bool Zone::gameRanFor(std::int64_t recordId, int reporterUserId, const std::vector<std::int64_t>& memberIds) const {
    auto it = runs_.find(static_cast<int>(recordId));
    if (it == runs_.end()) return false;
    const RecordRun& run = it->second;
    if (!run.seatedUsers.count(reporterUserId)) return false;
    for (auto id : memberIds)
        if (id > 0 && !run.seatedAccounts.count(static_cast<int>(id))) return false;
    if (run.ended) return true;
    // Without the room's own end, the report stands only when the reporter is the last player left.
    auto room = rooms_.find(run.roomId);
    if (room == rooms_.end()) return false;
    // Looks for another player of this game still in a seat. If Ann reports while Bob sits there,
    // the answer is false; once Bob has left, it is true.
    for (int id : room->second.users) {
        auto u = users_.find(id);
        if (u != users_.end() && id != reporterUserId && u->second.seat > 0 && run.seatedUsers.count(id)) return false;
    }
    return true;
}

// Expects an empty room: the users' own room pointers are not cleared here, which leaveRoom has
// done for the last one before calling.
void Zone::removeRoom(int roomId) {
    auto it = rooms_.find(roomId);
    if (it == rooms_.end()) return;
    if (it->second.isGame) --gameRooms_;
    if (it->second.recordId >= 0) runs_.erase(it->second.recordId);
    // The name is given up only if it still leads to this room.
    if (auto named = roomIdsByName_.find(lowerAscii(it->second.name));
        named != roomIdsByName_.end() && named->second == roomId)
        roomIdsByName_.erase(named);
    rooms_.erase(it);
    sendRoomListChange(Json{{"t", "roomDel"}, {"roomId", roomId}});
}

// The host leaves: the first seated player takes over, else the first user by name.
void Zone::electHost(Room& room, std::vector<std::string>& changed) {
    std::string next;
    // Seats are tried from 1 upwards, so after the host leaves seat 1 the player in seat 2
    // follows. Only without any seated player does the name decide among the spectators.
    for (int seat = 1; seat <= room.maxUsers && next.empty(); ++seat)
        for (int id : room.users)
            if (const User* u = findUser(id); u && u->seat == seat) next = u->name;
    if (next.empty()) {
        for (int id : room.users)
            if (const User* u = findUser(id); u && (next.empty() || u->name < next)) next = u->name;
    }
    if (next.empty()) {
        room.vars.erase("gameHost");
    } else {
        room.vars["gameHost"] = next;
    }
    // A successor named by the old host has no claim under the new one.
    room.pendingHost = -1;
    // The caller sends the update, together with the seat that became free.
    changed.push_back("gameHost");
}

// Goes by the users' seat numbers and not by the seat variables, since a variable may also name a
// computer player.
bool Zone::seatHeldByUser(const Room& room, int seat) const {
    for (int id : room.users) {
        auto it = users_.find(id);
        if (it != users_.end() && it->second.seat == seat) return true;
    }
    return false;
}

// A seat is free when its variable is unset and no user holds it. The user's last seat is tried
// first, then the lowest free one; 0 means there is none.
int Zone::freeSeat(const Room& room, const std::string& userName) const {
    auto isFree = [&](int seat) { return isUnset(room.vars, seatVar(seat)) && !seatHeldByUser(room, seat); };
    if (auto it = room.lastSeat.find(userName); it != room.lastSeat.end() && it->second <= room.maxUsers &&
                                                isFree(it->second))
        return it->second;
    for (int seat = 1; seat <= room.maxUsers; ++seat)
        if (isFree(seat)) return seat;
    return 0;
}

int Zone::spectatorCount(const Room& room) const {
    // Only game rooms have spectators: a login's room list must not walk the chat lobby.
    if (!room.isGame) return 0;
    int n = 0;
    for (int id : room.users)
        if (auto it = users_.find(id); it != users_.end() && it->second.spectator) ++n;
    return n;
}

void Zone::onLeaveRoom(ConnId, Conn& conn, const Json& msg) {
    User* user = userOf(conn);
    if (!user) return replyError(conn, "leaveRoom", "You are not logged in.");
    const auto roomId = intField(msg, "roomId");
    // A late request for a room the user has already left is refused, and does not take it out of
    // the room it is in now.
    if (!roomId || *roomId != user->roomId) return replyError(conn, "leaveRoom", "You are not in that room.");
    leaveRoom(*user);
}

void Zone::onCreateRoom(ConnId, Conn& conn, const Json& msg) {
    User* user = userOf(conn);
    auto refuse = [&](const std::string& error) { sendConn(conn, Json{{"t", "createRoomError"}, {"error", error}}); };
    if (!user) return refuse("You are not logged in.");
    // A missing "room" throws, and handle answers that as a malformed request.
    const Json& spec = msg.at("room");
    const auto* name = stringField(spec, "name");
    const auto* password = stringField(spec, "password");
    const auto maxUsers = intField(spec, "maxUsers");
    const auto maxSpectators = intField(spec, "maxSpectators").value_or(0);
    const bool isGame = boolField(spec, "isGame", true);
    if (!name || !isValidRoomName(*name)) return refuse("Invalid room name.");
    // "Game #" + id is the room of a loaded recorded game: only one of its players opens it,
    // and the server binds it to that record.
    int loadedRecord = -1;
    if (isReservedRoomName(*name)) {
        // Reads the number after the prefix: "Game #12" gives record 12.
        const auto id = parseId(std::string_view(*name).substr(kGameRoomPrefix.size()));
        auto run = id ? runs_.find(*id) : runs_.end();
        // The record counts as in play only while its room still exists.
        const bool taken = run != runs_.end() && findRoom(run->second.roomId);
        if (!id || user->vxId <= 0 || !store_ || taken || !store_->isGamePlayer(*id, user->vxId))
            return refuse("Room names beginning \"Game #\" are kept for recorded games.");
        loadedRecord = *id;
    }
    if (password && password->size() > kMaxPasswordLength) return refuse("The password is too long.");
    if (!maxUsers || *maxUsers < 1 || *maxUsers > kMaxSeats) return refuse("Invalid number of players.");
    if (maxSpectators < 0 || maxSpectators > config_.maxSpectatorsPerRoom)
        return refuse("Invalid number of spectators.");
    // Everything that can refuse the request comes before the room is made, so a refusal leaves
    // nothing to undo.
    if (findRoomByName(*name)) return refuse("A room with that name already exists.");
    if (gameRooms_ >= config_.maxGameRooms) return refuse("The server has no room for more games.");
    std::vector<std::pair<std::string, Json>> vars;
    if (spec.contains("vars")) {
        auto list = readVarList(spec.at("vars"));
        if (!list) return refuse("Invalid room variables.");
        vars = std::move(*list);
    }
    // Every client-made room is temporary, so rooms never outlive their users.
    Room& room = createRoomRecord(*name, isGame, true, true, *maxUsers, maxSpectators);
    if (password) room.password = *password;
    for (auto& [k, v] : vars) {
        // The creator may name the first variables, but not the seats or the host.
        // Nor the record: the server binds a room to its game itself.
        if (seatOfVar(k) || k == "spectator" || k == "gameHost" || k == "gId" || v.is_null()) continue;
        // Names or values a creator may not set are left out without an error, and the room is
        // still made.
        if (!isAllowedValueFor(k, v)) continue;
        room.vars[k] = v;
    }
    // Set after the creator's variables, and only game rooms have a host.
    if (isGame) room.vars["gameHost"] = user->name;
    // Bound before the creator joins, so that joinRoom notes the creator as a player of the
    // record.
    if (isGame && loadedRecord >= 0) attachRecord(room, loadedRecord);
    // Sent before joining, because joining a game room takes the creator off the list of those who
    // receive these changes.
    sendRoomListChange(Json{{"t", "roomAdd"}, {"room", roomInfo(room, false)}});
    joinRoom(*user, room, false);
}

// ---- variables ----

bool Zone::roomVarAllowed(const User& user, Room& room, const std::string& name, const Json& value,
                          bool claimsHost) {
    const auto host = room.vars.find("gameHost");
    // claimsHost carries the verdict of onSetRoomVars that this same write lawfully makes the user
    // host.
    const bool isHost = claimsHost || (host != room.vars.end() && host->second == Json(user.name));
    // Written by the server alone, when someone becomes a spectator.
    if (name == "spectator") return false;
    if (const int seat = seatOfVar(name)) {
        // The host places computer players and closes or opens seats no human holds.
        if (!isHost || seat > room.maxUsers || seatHeldByUser(room, seat)) return false;
        if (value.is_null()) return true;
        if (!value.is_string()) return false;
        const auto& text = value.get_ref<const std::string&>();
        // A seat variable may not name somebody who is in the room: users get their seats from the
        // server.
        for (int id : room.users)
            if (const User* u = findUser(id); u && u->name == text) return false;
        return true;
    }
    if (name == "gameHost") {
        if (!value.is_string()) return false;
        const auto& next = value.get_ref<const std::string&>();
        // The user the host named with "mH" may take the role, but only for itself.
        if (user.id == room.pendingHost && next == user.name) return true;
        if (!isHost) return false;
        // A host may hand the role only to someone present in the room.
        for (int id : room.users)
            if (const User* u = findUser(id); u && u->name == next) return true;
        return false;
    }
    if (name == "bannedIDs") return isHost;
    // Every player whose battle ends names itself, and the first named sends the results: a
    // player may name only itself.
    if (name == "statsRecorded")
        return user.seat > 0 && !user.spectator && (value.is_null() || value == Json(user.name));
    if (isHostOnlyRoomVar(name)) return isHost && isAllowedValueFor(name, value);
    // All other names are free to everyone in the room, spectators included.
    return true;
}

void Zone::onSetRoomVars(ConnId, Conn& conn, const Json& msg) {
    User* user = userOf(conn);
    if (!user) return replyError(conn, "setRoomVars", "You are not logged in.");
    const int roomId = intField(msg, "roomId").value_or(-1);
    Room* room = findRoom(roomId == -1 ? user->roomId : roomId);
    if (!room || room->id != user->roomId) return replyError(conn, "setRoomVars", "You are not in that room.");
    if (!room->isGame) return replyError(conn, "setRoomVars", "Only game rooms have variables.");
    auto list = readVarList(msg.at("vars"));
    if (!list) return replyError(conn, "setRoomVars", "Invalid room variables.");
    // A user named by the host's "mH" writes itself as host together with the host's other
    // variables: the write is judged as one, so those are not lost to the order of the checks.
    bool claimsHost = false;
    // A first pass over the whole list. If Ann, named by "mH", writes numPlayers and then gameHost
    // "Ann", this finds her claim, and numPlayers is judged as the host's although it stands
    // first.
    for (const auto& [name, value] : *list)
        if (name == "gameHost" && value == Json(user->name) && roomVarAllowed(*user, *room, name, value))
            claimsHost = true;
    std::vector<std::pair<std::string, Json>> allowed;
    for (auto& [name, value] : *list) {
        // The claim itself is judged on the user's own rights, so it cannot justify itself.
        const bool ok = name == "gameHost" ? roomVarAllowed(*user, *room, name, value)
                                           : roomVarAllowed(*user, *room, name, value, claimsHost);
        if (!ok) continue;  // rights the writer lacks: left out silently
        // The right to take over is used up by the write that uses it.
        if (name == "gameHost" && user->id == room->pendingHost) room->pendingHost = -1;
        allowed.emplace_back(name, value);
    }
    setRoomVarsAndAnnounce(*room, allowed);
}

// Checks no rights: callers pass only pairs that roomVarAllowed has let through.
void Zone::setRoomVarsAndAnnounce(Room& room, const std::vector<std::pair<std::string, Json>>& vars) {
    std::vector<std::string> changed;
    for (const auto& [name, value] : vars) {
        auto it = room.vars.find(name);
        if (value.is_null()) {
            if (it == room.vars.end()) continue;
            room.vars.erase(it);
        } else {
            if (it != room.vars.end() && it->second == value) continue;  // a write that changes nothing
            // Only a name that would be new is held back in a full room.
            if (it == room.vars.end() && room.vars.size() >= kMaxVarsPerRoom) continue;
            room.vars[name] = value;
        }
        if (std::find(changed.begin(), changed.end(), name) == changed.end()) changed.push_back(name);
    }
    // A write that changed nothing sends nothing, neither to the room nor to the lobby.
    if (changed.empty()) return;
    // The end of a battle: the results of the game it recorded may now be taken.
    if (room.recordId >= 0 && (gameStatusOf(room.vars) == 2 || !isUnset(room.vars, "statsRecorded")))
        if (auto run = runs_.find(room.recordId); run != runs_.end()) run->second.ended = true;
    announceRoomVars(room, changed);
    pushSummaryToLobby(room);
}

// Sends the full set of variables along with the changed names. A removed variable appears among
// the changed names but not in the set, which is how the client sees it is gone.
void Zone::announceRoomVars(const Room& room, const std::vector<std::string>& changed) {
    Json vars = Json::object();
    for (const auto& [k, v] : room.vars) vars[k] = v;
    sendToRoom(room, Json{{"t", "roomVars"}, {"roomId", room.id}, {"vars", std::move(vars)}, {"changed", changed}});
}

// In a room that hides its users from each other, the update goes to the user alone.
void Zone::announceUserVars(const User& user, const std::vector<std::string>& changed) {
    const Json message{{"t", "userVars"}, {"roomId", user.roomId}, {"user", userInfo(user)}, {"changed", changed}};
    if (Room* room = findRoom(user.roomId); room && room->announce) sendToRoom(*room, message);
    else send(user, message);
}

void Zone::onSetUserVars(ConnId, Conn& conn, const Json& msg) {
    User* user = userOf(conn);
    if (!user) return replyError(conn, "setUserVars", "You are not logged in.");
    auto list = readVarList(msg.at("vars"));
    if (!list) return replyError(conn, "setUserVars", "Invalid user variables.");
    // Judged on what the user would hold after the write, before any of it is taken: a write
    // past the limits changes nothing.
    std::map<std::string, Json> after = user->vars;
    std::vector<std::string> changed;
    for (auto& [name, value] : *list) {
        // A client may only give up its seat mirror (playerIndex -1) of the server-owned variables.
        if (isServerOwnedUserVar(name) && !(name == "playerIndex" && valueText(value) == "-1")) continue;
        // Stored as the number even if the client wrote the text "-1", so later comparisons with
        // -1 hold. Only the variable changes here, not the seat itself.
        const Json stored = name == "playerIndex" ? Json(-1) : value;
        auto it = after.find(name);
        if (stored.is_null()) {
            if (it == after.end()) continue;
            after.erase(it);
        } else {
            if (it != after.end() && it->second == stored) continue;
            after[name] = stored;
        }
        if (std::find(changed.begin(), changed.end(), name) == changed.end()) changed.push_back(name);
    }
    if (changed.empty()) return;
    std::size_t own = 0, bytes = 0;
    // Example: "color" with "red" counts 5 + 3 bytes, "ready" with true counts 5 + 8. Server-owned
    // variables are not charged to the user.
    for (const auto& [name, value] : after) {
        if (isServerOwnedUserVar(name)) continue;
        ++own;
        bytes += name.size() + (value.is_string() ? value.get_ref<const std::string&>().size() : 8);
    }
    if (own > kMaxOwnUserVars || bytes > kMaxOwnUserVarBytes)
        return replyError(conn, "setUserVars",
                          "A user may hold at most " + std::to_string(kMaxOwnUserVars) + " variables of " +
                              std::to_string(kMaxOwnUserVarBytes) + " bytes in all.");
    // The copy replaces the old set only after the limits have been passed.
    user->vars = std::move(after);
    varsChanged(*user);
    announceUserVars(*user, changed);
}

void Zone::onBecomePlayer(ConnId, Conn& conn, const Json&) {
    User* user = userOf(conn);
    if (!user) return replyError(conn, "becomePlayer", "You are not logged in.");
    Room* room = findRoom(user->roomId);
    // Every condition folds into one number: 0 means no game room, not a spectator, not allowed to
    // sit, or no seat left.
    const int seat = room && room->isGame && user->spectator && maySit(*room, *user) ? freeSeat(*room, user->name) : 0;
    if (seat == 0) return send(*user, Json{{"t", "spectatorSwitched"}, {"success", false}});
    user->spectator = false;
    user->seat = seat;
    user->vars["playerIndex"] = seat;
    varsChanged(*user);
    announceUserVars(*user, {"playerIndex"});
    room->vars[seatVar(seat)] = user->name;
    announceRoomVars(*room, {seatVar(seat)});
    noteSeated(*room, *user);
    send(*user, Json{{"t", "spectatorSwitched"}, {"success", true}});
    pushSummaryToLobby(*room);
}

void Zone::onBecomeSpectator(ConnId, Conn& conn, const Json&) {
    User* user = userOf(conn);
    if (!user) return replyError(conn, "becomeSpectator", "You are not logged in.");
    Room* room = findRoom(user->roomId);
    // A seated player needs an open spectator slot. The gameHost variable is not touched, so a
    // host who switches keeps the role.
    if (!room || !room->isGame || user->seat == 0 || spectatorCount(*room) >= room->maxSpectators)
        return send(*user, Json{{"t", "playerSwitched"}, {"success", false}});
    const int seat = user->seat;
    // Forgets the old seat, so on coming back the player gets the lowest free one.
    room->lastSeat.erase(user->name);
    user->seat = 0;
    user->spectator = true;
    user->vars["playerIndex"] = -1;
    varsChanged(*user);
    announceUserVars(*user, {"playerIndex"});
    room->vars.erase(seatVar(seat));
    room->vars["spectator"] = user->name;
    announceRoomVars(*room, {seatVar(seat), "spectator"});
    send(*user, Json{{"t", "playerSwitched"}, {"success", true}});
    pushSummaryToLobby(*room);
}

// A page of the user's own room: the users with ids above `after`. What changes between
// pages comes to the client as entries and exits, so the pages and those together are the room.
void Zone::onGetRoomUsers(ConnId, Conn& conn, const Json& msg) {
    User* user = userOf(conn);
    if (!user) return replyError(conn, "getRoomUsers", "You are not logged in.");
    const auto roomId = intField(msg, "roomId");
    const auto after = intField(msg, "after");
    Room* room = findRoom(user->roomId);
    if (!roomId || !after) return replyError(conn, "getRoomUsers", "Malformed request.");
    // Rooms that hide their users give out no pages.
    if (!room || room->id != *roomId || !room->announce)
        return replyError(conn, "getRoomUsers", "You are not in that room.");
    sendFrame(*user, roomUsersPage(*room, *after));
}

// ---- chat ----

bool Zone::chatAllowed(User& user) {
    const auto now = Clock::now();
    const auto window = std::chrono::milliseconds(config_.chatWindowMs);
    while (!user.chatTimes.empty() && now - user.chatTimes.front() >= window) user.chatTimes.pop_front();
    // With a limit of 5 messages, a sixth is refused until the first has left the window. Refused
    // messages are not recorded, so trying again does not lengthen the wait.
    if (static_cast<int>(user.chatTimes.size()) >= config_.chatMessagesPerWindow) return false;
    user.chatTimes.push_back(now);
    return true;
}

void Zone::onPublicMessage(ConnId, Conn& conn, const Json& msg) {
    User* user = userOf(conn);
    if (!user) return replyError(conn, "pubMsg", "You are not logged in.");
    // A missing or non-text field throws here and is answered by handle as a malformed request.
    const auto& text = msg.at("text").get_ref<const std::string&>();
    Room* room = findRoom(user->roomId);
    if (!room || !room->announce) return replyError(conn, "pubMsg", "Chat is not available here.");
    if (!chatAllowed(*user)) return replyError(conn, "pubMsg", "You are sending messages too quickly.");
    const auto safe = filterChat(text, config_.maxChatLength);
    // A text with nothing left after filtering is dropped without an error, though it has used up
    // a place in the chat window.
    if (safe.empty()) return;
    sendToRoom(*room, Json{{"t", "pubMsg"},
                           {"roomId", room->id},
                           {"text", safe},
                           {"sender", {{"id", user->id}, {"name", user->name}}}});
}

void Zone::onPrivateMessage(ConnId, Conn& conn, const Json& msg) {
    User* user = userOf(conn);
    if (!user) return replyError(conn, "privMsg", "You are not logged in.");
    const auto& text = msg.at("text").get_ref<const std::string&>();
    User* to = findUser(intField(msg, "to").value_or(-1));
    // Two users outside any room both have room id -1 and would compare as equal, hence the last
    // test.
    if (!to || to->roomId != user->roomId || user->roomId < 0)
        return replyError(conn, "privMsg", "That user is not in your room.");
    if (!chatAllowed(*user)) return replyError(conn, "privMsg", "You are sending messages too quickly.");
    const auto safe = filterChat(text, config_.maxChatLength);
    if (safe.empty()) return;
    send(*to, Json{{"t", "privMsg"}, {"text", safe}, {"sender", {{"id", user->id}, {"name", user->name}}}});
}

void Zone::onModeratorMessage(ConnId, Conn& conn, const Json& msg) {
    User* user = userOf(conn);
    if (!user || user->role == AccountRole::Member)
        return replyError(conn, "modMsg", "Only moderators may send moderator messages.");
    const auto safe = filterChat(msg.at("text").get_ref<const std::string&>(), config_.maxChatLength);
    const Json out{{"t", "modMsg"}, {"text", safe}, {"sender", {{"id", user->id}, {"name", user->name}}}};
    // Without a scope the message goes to the moderator's own room; only "zone" reaches everybody.
    // For administrators below, the default is the reverse.
    const auto* scope = stringField(msg, "scope");
    if (scope && *scope == "zone") return sendToZone(out);
    if (Room* room = findRoom(user->roomId)) sendToRoom(*room, out);
}

void Zone::onAdminMessage(ConnId, Conn& conn, const Json& msg) {
    User* user = userOf(conn);
    if (!user || user->role != AccountRole::Administrator)
        return replyError(conn, "adminMsg", "Only administrators may send administrator messages.");
    const auto safe = filterChat(msg.at("text").get_ref<const std::string&>(), config_.maxChatLength);
    const Json out{{"t", "adminMsg"}, {"text", safe}};
    const auto* scope = stringField(msg, "scope");
    if (scope && *scope == "room") {
        if (Room* room = findRoom(user->roomId)) sendToRoom(*room, out);
        return;
    }
    sendToZone(out);
}

// A copy, so the caller may keep it after the user has gone. The address is empty when the
// connection cannot be found.
std::optional<Zone::UserSummary> Zone::userSummary(int userId) const {
    auto it = users_.find(userId);
    if (it == users_.end()) return std::nullopt;
    auto conn = conns_.find(it->second.conn);
    return UserSummary{it->second.id, it->second.vxId, it->second.name,
                       conn == conns_.end() ? std::string() : conn->second.address};
}

int Zone::roomOfUser(int userId) const {
    auto it = users_.find(userId);
    return it == users_.end() ? -1 : it->second.roomId;
}

int Zone::roomOfGame(std::int64_t gameId) const {
    // The server's own binding, never a name or variable a client chose.
    auto run = runs_.find(static_cast<int>(gameId));
    if (run == runs_.end()) return -1;
    auto room = rooms_.find(run->second.roomId);
    // The run and the room must name each other. If the room has moved on to another record, the
    // answer is -1.
    return room != rooms_.end() && room->second.recordId == gameId ? room->first : -1;
}

int Zone::usersInRoom(const std::string& roomName) const {
    // Compares the name exactly, unlike findRoomByName; an unknown room counts as having 0 users.
    for (const auto& [id, room] : rooms_)
        if (room.name == roomName) return static_cast<int>(room.users.size());
    return 0;
}

// False tells the caller that the account is not online and the data was not sent. Guests share id
// 0 and cannot be reached this way.
bool Zone::pushToAccount(std::int64_t accountId, const Json& data) {
    auto online = onlineAccounts_.find(static_cast<int>(accountId));
    if (accountId <= 0 || online == onlineAccounts_.end()) return false;
    replyObject(online->second, data);
    return true;
}

// The server's own way to write account data, so the limits and the list of server-owned names
// that bind onSetUserVars do not apply. Values that stay the same are not announced.
void Zone::setAccountVariables(std::int64_t accountId, const Json& vars) {
    auto online = onlineAccounts_.find(static_cast<int>(accountId));
    if (accountId <= 0 || online == onlineAccounts_.end() || !vars.is_object()) return;
    User* user = findUser(online->second);
    if (!user) return;
    std::vector<std::string> changed;
    for (const auto& [name, value] : vars.items()) {
        auto it = user->vars.find(name);
        if (it != user->vars.end() && it->second == value) continue;
        user->vars[name] = value;
        changed.push_back(name);
    }
    if (changed.empty()) return;
    varsChanged(*user);
    announceUserVars(*user, changed);
}

void Zone::sendAdminMessage(const std::string& text) {
    sendToZone(Json{{"t", "adminMsg"}, {"text", filterChat(text, config_.maxChatLength)}});
}

// ---- extension requests and the "cmd" channel ----

void Zone::onExtension(ConnId, Conn& conn, const Json& msg) {
    const auto* ext = stringField(msg, "ext");
    const auto* cmd = stringField(msg, "cmd");
    const auto* form = stringField(msg, "form");
    if (!ext || !cmd || !form || cmd->size() > 64) return replyError(conn, "xt", "Malformed request.");
    if (*ext != kExtensionName) return replyError(conn, *cmd, "Unknown extension.");
    User* user = userOf(conn);
    if (!user) return replyError(conn, *cmd, "You are not logged in.");
    const Json& params = msg.at("params");
    if (*form == "string") {
        if (!params.is_array()) return replyError(conn, *cmd, "Malformed request.");
        for (const auto& p : params)
            if (!p.is_string()) return replyError(conn, *cmd, "Malformed request.");
        // The string form serves just the "cmd" channel, whose errors go back as text lists.
        // Object requests are looked up in extensions_ instead.
        if (*cmd == "cmd") return onCmd(*user, params);
        return replyCmdError(*user, "Unknown request.");
    }
    if (*form != "object" || !params.is_object()) return replyError(conn, *cmd, "Malformed request.");
    if (*cmd == "dontDropMe") return;  // keep-alive: receiving it was the point
    auto handler = extensions_.find(*cmd);
    if (handler == extensions_.end()) return replyError(conn, *cmd, "Unknown request.");
    // The handler gets the user's id, which it can look up again after slow work; a reference
    // might be dead by then.
    handler->second(*this, user->id, params);
}

// Runs `work` on a worker and then `done` on the zone's thread. `work` must not touch zone state.
// The return value is false when the job was not started; a refused user has been told the reason
// already.
bool Zone::runSlow(int userId, const std::string& cmd, std::function<Json()> work,
                   std::function<void(Zone&, int userId, Json result)> done) {
    User* user = findUser(userId);
    auto conn = user ? conns_.find(user->conn) : conns_.end();
    if (conn == conns_.end()) return false;
    // One slow request per connection, so a single client cannot fill the workers.
    if (conn->second.slowPending) {
        replyObject(userId, {{"cmd", cmd}, {"error", "Your previous request is still being checked."}});
        return false;
    }
    if (slowPending_ >= config_.maxPendingSlowRequests) {
        replyObject(userId, {{"cmd", cmd}, {"error", "The server is busy. Please try again in a moment."}});
        return false;
    }
    conn->second.slowPending = true;
    ++slowPending_;
    const ConnId connId = user->conn;
    auto job = [this, connId, userId, work = std::move(work), done = std::move(done)] {
        Json result;
        try {
            result = work();
        } catch (const std::exception& e) {
            std::cerr << "vexmoor-server: slow request failed: " << e.what() << "\n";
            // A job that threw still reaches `done`, marked with "failed", so the request can be
            // answered.
            result = Json{{"failed", true}};
        }
        // The answer is delivered on the zone's thread.
        asio::post(io_, [this, connId, userId, result = std::move(result), done] {
            // Counted down before the connection is looked up, so clients that have gone also free
            // their place.
            --slowPending_;
            auto it = conns_.find(connId);
            if (it == conns_.end()) return;
            it->second.slowPending = false;
            // The same connection may have logged out or in again meanwhile; the answer belongs to
            // the old session and is then dropped.
            if (it->second.userId == userId) done(*this, userId, result);
        });
    };
    if (workers_) asio::post(*workers_, std::move(job));
    else job();
    return true;
}

// Uses the login counters of the address and the name, so wrong guesses at login and at a password
// change add up.
int Zone::passwordCheckWaitMs(int userId) const {
    const auto user = users_.find(userId);
    if (user == users_.end()) return 0;
    const auto conn = conns_.find(user->second.conn);
    const int byAddress = conn == conns_.end() ? 0 : loginWaitMs("a:" + conn->second.address);
    return std::max(byAddress, loginWaitMs("u:" + foldName(user->second.name)));
}

void Zone::notePasswordCheck(int userId, bool matched) {
    const auto user = users_.find(userId);
    if (user == users_.end()) return;
    const std::string key = "u:" + foldName(user->second.name);
    // A right password clears the count of this name alone; the address keeps its own, as at
    // login.
    if (matched) {
        loginFailures_.erase(key);
        return;
    }
    countLoginFailure(key);
    if (const auto conn = conns_.find(user->second.conn); conn != conns_.end())
        countLoginFailure("a:" + conn->second.address);
}

// A rolling hour for each address. With a limit of 3, a fourth try is refused until the first is
// an hour old. A true return has already used the slot.
bool Zone::takeRegistrationSlot(int userId) {
    const auto user = userSummary(userId);
    if (!user) return false;
    const auto now = Clock::now();
    // Past this size, addresses whose latest registration is over an hour old are forgotten, since
    // they no longer limit anything.
    if (registrations_.size() > 10'000)
        std::erase_if(registrations_, [&](const auto& e) { return e.second.empty() || now - e.second.back() >= std::chrono::hours(1); });
    auto& times = registrations_[user->address];
    while (!times.empty() && now - times.front() >= std::chrono::hours(1)) times.pop_front();
    if (static_cast<int>(times.size()) >= config_.registrationsPerAddressPerHour) return false;
    times.push_back(now);
    return true;
}

void Zone::replyObject(int userId, Json data) {
    if (User* user = findUser(userId)) send(*user, xtObject(std::move(data)));
}

// onExtension has made sure that every parameter is text. Each refusal before relayCmd leaves the
// command neither kept nor sent.
void Zone::onCmd(User& user, const Json& params) {
    if (params.size() < 2 || params.size() > 3) return replyCmdError(user, "A command needs a target and a text.");
    const auto& targetText = params[0].get_ref<const std::string&>();
    const auto& text = params[1].get_ref<const std::string&>();
    if (text.size() > config_.maxCommandLength) return replyCmdError(user, "The command is too long.");
    const auto target = parseCmdTarget(targetText);
    if (!target) return replyCmdError(user, "Unknown command target.");
    // Answered before the room is checked, because asking for summaries is not a game command and
    // needs no game room.
    if (target->summary) {
        const auto ids = parseSummaryRequest(text, kMaxSummaryIds);
        if (!ids) return replyCmdError(user, "Malformed summary request.");
        return sendSummaries(user, *ids, target->others, target->lobby, target->userIds);
    }
    Room* room = findRoom(user.roomId);
    if (!room) return replyCmdError(user, "You are not in a room.");
    // Commands travel between the users of game rooms and the chat lobby; the
    // gateway rooms, whose users do not see each other, carry none.
    if (!room->announce) return replyCmdError(user, "Commands cannot be sent from this room.");
    // Read as every client reads it, or not at all: a text two readers could take apart
    // differently would pass one check and act as another command.
    const auto commands = readCommandText(text);
    if (!commands) return replyCmdError(user, "The command cannot be read: a key twice or a second \"=\" in a pair.");
    std::vector<std::string> types;
    for (const auto& command : *commands) {
        types.push_back(command.text("cT"));
        if (platform::isServerOnlyCommand(types.back())) return replyCmdError(user, "Only the server sends " + types.back() + ".");
    }
    if (!room->isGame) return replyCmdError(user, "Game commands can only be sent in a game room.");
    if (target->lobby) return replyCmdError(user, "Commands reach the chat lobby only as room summaries.");
    std::optional<int> recordId;
    if (params.size() == 3) {
        recordId = parseId(params[2].get_ref<const std::string&>());
        if (!recordId) return replyCmdError(user, "Malformed game record id.");
    }
    // No frame has been made on this road; relayCmd encodes the text when it needs it.
    relayCmd(user, *room, *target, *commands, types, targetText, text, recordId, nullptr);
}

// The same checks as `onCmd`, but for those the network thread made already.
void Zone::onPreparedCmd(User& user, const PreparedCmd& cmd) {
    // Uses the pointer kept by joinRoom and leaveRoom and so spares the lookup.
    Room* room = user.room;
    if (!room) return replyCmdError(user, "You are not in a room.");
    if (!room->announce) return replyCmdError(user, "Commands cannot be sent from this room.");
    if (!room->isGame) return replyCmdError(user, "Game commands can only be sent in a game room.");
    relayCmd(user, *room, cmd.target, cmd.commands, cmd.types, cmd.targetText, cmd.text, cmd.recordId, cmd.relayFrame);
}

void Zone::relayCmd(User& user, Room& room, const CmdTarget& target, const std::vector<platform::FlatRecord>& commands,
                    const std::vector<std::string>& types, const std::string& targetText, const std::string& text,
                    std::optional<int> recordId, std::shared_ptr<const std::string> frame) {
    // Every command of the text is judged before any of it is kept or sent, so one refusal stops
    // the whole text.
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (const auto refusal = commandRefusal(user, room, commands[i], types[i]); !refusal.empty())
            return replyCmdError(user, refusal);
    const bool seated = user.seat > 0 && !user.spectator;
    // For an asynchronous game the work stops here; finishTurnCheck keeps and delivers the command
    // once the rules have allowed it.
    if (recordId && store_ && seated && store_->isAsyncGame(*recordId))
        return queueTurnCheck(user, room, *recordId, targetText, text);
    // Only a seated player adds to a game's record; the sender hears when a command is not kept.
    if (recordId && store_) {
        // This text stays when the sender has no seat or the room cannot be bound; otherwise the
        // store's answer replaces it, and an empty answer means kept.
        std::string refusal = "The command was not kept in game #" + std::to_string(*recordId) + ".";
        if (seated && bindRecord(room, user, *recordId))
            refusal = store_->appendGameCommand(*recordId, user.vxId, text);
        // The sender is told, but the command still goes out to the room below. That differs from
        // an asynchronous game, where a command that is not kept is not delivered.
        if (!refusal.empty()) replyCmdError(user, refusal);
    }
    // Made on the network thread when it could be: the zone only hands it out.
    if (!frame) frame = frameOf(xtString({text}));
    deliverCommand(user, room, target, commands, types, frame);
}

// Reads target and text again, because a command waiting for its turn check is stored as plain
// text.
void Zone::deliverCommand(User& user, Room& room, const std::string& targetText, const std::string& text) {
    const auto target = parseCmdTarget(targetText);
    const auto commands = readCommandText(text);
    if (!target || !commands) return;
    std::vector<std::string> types;
    for (const auto& command : *commands) types.push_back(command.text("cT"));
    deliverCommand(user, room, *target, *commands, types, frameOf(xtString({text})));
}

void Zone::deliverCommand(User& user, Room& room, const CmdTarget& target,
                          const std::vector<platform::FlatRecord>& commands, const std::vector<std::string>& types,
                          const std::shared_ptr<const std::string>& frame) {
    // Goes straight through peers, which stands in the same order as users, without a lookup per
    // user.
    if (target.others)
        for (std::size_t i = 0; i < room.users.size(); ++i)
            if (room.users[i] != user.id) room.peers[i]->send(frame);
    for (int id : target.userIds) {
        if (id == user.id) continue;  // never back to the sender
        User* u = findUser(id);
        // A listed user who is not in this room is passed over without an error.
        if (u && u->roomId == room.id) sendFrame(*u, frame);
    }
    // The id is kept and the room looked up again for each command, because acting on one can
    // change who is in the room. Delivery comes first, so a booted client still receives the
    // command that removes it.
    const int roomId = room.id;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (!isFollowedLobbyCommand(types[i])) continue;
        Room* current = findRoom(roomId);
        if (!current) break;
        followLobbyCommand(user, *current, commands[i], types[i]);
    }
}

// Each record has its own queue, whose first entry is the one being checked. So a game has at most
// one check running, and its commands are judged in the order they came.
void Zone::queueTurnCheck(const User& user, const Room& room, int recordId, const std::string& targetText,
                          const std::string& text) {
    auto& queue = turnChecks_[recordId];
    // Each check plays the game again: a sender cannot keep the workers on one game for long.
    constexpr std::size_t kMaxWaitingChecks = 32;
    if (queue.size() >= kMaxWaitingChecks)
        return replyCmdError(user, "The server is busy. Please try again in a moment.");
    queue.push_back(PendingTurn{user.conn, user.id, room.id, targetText, text});
    // From now on handle holds back whatever else this connection sends.
    if (auto conn = conns_.find(user.conn); conn != conns_.end()) conn->second.turnCheckPending = true;
    // A longer queue already has a check running; finishTurnCheck starts the next one.
    if (queue.size() == 1) startTurnCheck(recordId);
}

void Zone::startTurnCheck(int recordId) {
    // The entry stays at the front while it is checked, and finishTurnCheck removes it.
    const PendingTurn& next = turnChecks_.at(recordId).front();
    const User* user = findUser(next.userId);
    // A sender who has gone is checked as account 0; finishTurnCheck does not find the user and
    // lets the command fall.
    const int accountId = user ? user->vxId : 0;
    auto job = [this, recordId, accountId, text = next.text] {
        std::string refusal;
        try {
            refusal = store_->turnRefusal(recordId, accountId, text);
        } catch (const std::exception& e) {
            std::cerr << "vexmoor-server: turn check failed: " << e.what() << "\n";
            refusal = "The command could not be checked. Please try again.";
        }
        asio::post(io_,
                   [this, recordId, refusal = std::move(refusal)] { finishTurnCheck(recordId, refusal); });
    };
    // Posted even without workers, so the replay does not run inside the handler that queued it.
    if (workers_)
        asio::post(*workers_, std::move(job));
    else
        asio::post(io_, std::move(job));
}

void Zone::finishTurnCheck(int recordId, const std::string& refusal) {
    auto found = turnChecks_.find(recordId);
    if (found == turnChecks_.end() || found->second.empty()) return;
    // Moved out before the pop, since its target and text are still needed below.
    const PendingTurn done = std::move(found->second.front());
    found->second.pop_front();
    User* user = findUser(done.userId);
    Room* room = findRoom(done.roomId);
    const ConnId connId = done.conn;
    // A sender who has left its seat or the room meanwhile sent nothing that is kept.
    if (user && room && user->roomId == room->id && user->seat > 0 && !user->spectator) {
        std::string notKept;
        if (refusal.empty()) {
            // The rules said it is this player's turn: the game is played from its room now.
            const auto run = runs_.find(recordId);
            // A room already playing this record is left alone: attaching again would forget who
            // has sat in it.
            if (room->recordId != recordId || run == runs_.end() || run->second.roomId != room->id)
                attachRecord(*room, recordId);
            notKept = store_->appendGameCommand(recordId, user->vxId, done.text);
        } else {
            notKept = "The command was not kept in game #" + std::to_string(recordId) + ": " + refusal;
        }
        // Only a kept command reaches the other players, so their game cannot run ahead of the
        // record.
        if (notKept.empty())
            deliverCommand(*user, *room, done.targetText, done.text);
        else
            replyCmdError(*user, notKept);
    }
    found = turnChecks_.find(recordId);
    if (found != turnChecks_.end()) {
        // An empty queue is removed, so the table holds only games with waiting commands.
        if (found->second.empty())
            turnChecks_.erase(found);
        else
            startTurnCheck(recordId);
    }
    // What the sender sent meanwhile is handled now, in order, up to its next command that waits.
    auto conn = conns_.find(connId);
    if (conn == conns_.end()) return;
    conn->second.turnCheckPending = false;
    // The connection is looked up anew on each pass: a held message may close it or start another
    // check, which ends the loop and leaves the rest held.
    while (conns_.count(connId) && !conns_.at(connId).turnCheckPending && !conns_.at(connId).held.empty()) {
        Json next = std::move(conns_.at(connId).held.front());
        conns_.at(connId).held.pop_front();
        handle(connId, next);
    }
}

// An empty text lets the command through. Called for each command of a text before anything is
// sent.
std::string Zone::commandRefusal(const User& user, const Room& room, const platform::FlatRecord& command,
                                 const std::string& type) const {
    const platform::CommandType* kind = platform::findCommandType(type);
    if (kind && kind->hostOnly && !isHostOf(user, room)) return "Only the game host may send " + type + ".";
    const bool seated = user.seat > 0 && !user.spectator;
    // A type missing from the table counts as a battle command and needs a seat.
    if (!(kind && kind->spectators) && !seated) return "Spectators cannot send battle commands.";
    if ((type == "sP" || type == "dP") && room.recordId >= 0) {
        // The recorded battle decides the results: nobody surrenders for another player, and
        // only a player who has left can be dropped.
        const auto run = runs_.find(room.recordId);
        const auto index = parseId(command.text(type == "sP" ? "playerId" : "id"));
        // Without known names, as after a storage error, the two checks below cannot be made and
        // are passed over.
        if (run != runs_.end() && !run->second.playerNames.empty()) {
            const auto& names = run->second.playerNames;
            if (!index || *index < 0 || static_cast<std::size_t>(*index) >= names.size())
                return "That player is not in the game.";
            // Here the index counts from 0: with names {"Ann", "Bob"}, 1 means Bob and 2 has been
            // refused above.
            const std::string& named = names[static_cast<std::size_t>(*index)];
            if (type == "sP" && named != user.name) return "A player can surrender only for itself.";
            if (type == "dP")
                for (int id : room.users)
                    if (auto u = users_.find(id); u != users_.end() && u->second.name == named && u->second.seat > 0)
                        return "A player who is still in the game cannot be dropped.";
        }
    }
    if (type == "updatePlayerOptions" || type == "updatePlayerHeroes") {
        // A player speaks for its own seat; the host also for computer, closed, empty and invited ones.
        const auto slot = parseId(command.text("playerNumber"));
        // Slots count from 1 like the seats, unlike the player index above.
        if (!slot || *slot < 1 || *slot > kMaxSeats) return "That player slot does not exist.";
        if (seated && user.seat == *slot) return {};
        if (isHostOf(user, room) && !seatHeldByUser(room, *slot)) return {};
        return "You may only change your own player slot.";
    }
    return {};
}

void Zone::followLobbyCommand(const User& user, Room& room, const platform::FlatRecord& command,
                              const std::string& type) {
    // An "mH" from someone who is not host gets past this line but has no effect, as the role is
    // asked for again below.
    if (!isHostOf(user, room) && type != "mH") return;
    const auto userId = parseId(command.text("userId"));
    const auto roomId = parseId(command.text("roomId"));
    // The command must name this very room and a user now in it, so one meant for an earlier room
    // does nothing.
    if (!userId || roomId != room.id || !std::count(room.users.begin(), room.users.end(), *userId)) return;
    if (type == "mH") {
        // The host's "mH" names the user who may then write itself as host.
        if (isHostOf(user, room)) room.pendingHost = *userId;
    } else if (type == "bootPlayer" || type == "banPlayer") {
        // The booted client is told by the command; the server takes it out whether it leaves or not.
        if (*userId == user.id) return;
        // Takes the user out of the room only; its session goes on.
        if (User* target = findUser(*userId)) leaveRoom(*target);
    }
}

// Written with two sets of separators, because a list of rooms is packed inside the value of
// another command. With ';' and ':' a record begins "rId:5;gS:1", with '|' and '=' it begins
// "rId=5|gS=1". A variable the room lacks is left out with its key.
std::string Zone::summaryRecord(const Room& room, char pairSep, char keySep) const {
    std::string out;
    auto add = [&](const char* key, const std::string& value) {
        if (!out.empty()) out.push_back(pairSep);
        out += key;
        out.push_back(keySep);
        // Values come partly from players; stripping the separators keeps a value from adding a
        // pair of its own.
        out += stripSeparators(stripMarkup(value));
    };
    auto addVar = [&](const char* key, const char* var) {
        if (auto it = room.vars.find(var); it != room.vars.end()) add(key, valueText(it->second));
    };
    add("rId", std::to_string(room.id));
    addVar("gS", "gameStatus");
    addVar("hP", "humanPlayers");
    addVar("nB", "numBots");
    add("nS", std::to_string(spectatorCount(room)));
    addVar("mP", "maxPlayers");
    addVar("nP", "numPlayers");
    add("mS", std::to_string(room.maxSpectators));
    add("iP", room.password.empty() ? "false" : "true");
    addVar("cV", "clientVersion");
    addVar("mV", "minVersion");
    addVar("gH", "gameHost");
    addVar("bI", "bannedIDs");
    return out;
}

void Zone::sendSummaries(User& user, const std::vector<int>& roomIds, bool toOthers, bool toLobby,
                         const std::vector<int>& userIds) {
    std::string summaries;
    for (int id : roomIds) {
        const Room* room = findRoom(id);
        // Unknown ids and rooms that are not games are skipped, so the answer may hold fewer
        // records than were asked for, or none.
        if (!room || !room->isGame) continue;
        if (!summaries.empty()) summaries.push_back('$');
        summaries += summaryRecord(*room, ';', ':');
    }
    // Records are joined by '$', as in "cT=rV|rVs=rId:5;gS:1$rId:7;gS:0".
    const auto frame = frameOf(xtString({"cT=rV|rVs=" + summaries}));
    Room* own = findRoom(user.roomId);
    if (toOthers && own)
        for (int id : own->users)
            if (id != user.id)
                if (User* u = findUser(id)) sendFrame(*u, frame);
    if (toLobby)
        if (Room* lobby = findRoom(lobbyRoomId_))
            for (int id : lobby->users)
                if (User* u = findUser(id)) sendFrame(*u, frame);
    for (int id : userIds)
        if (User* u = findUser(id); u && (u->id == user.id || u->roomId == user.roomId)) sendFrame(*u, frame);
}

// Tells the chat lobby how a game room stands now. An empty lobby is tested first, which saves
// building the text for nobody.
void Zone::pushSummaryToLobby(const Room& room) {
    Room* lobby = findRoom(lobbyRoomId_);
    if (!lobby || lobby->users.empty() || !room.isGame) return;
    const auto frame = frameOf(xtString({"cT=uR|" + summaryRecord(room, '|', '=')}));
    for (int id : lobby->users)
        if (User* u = findUser(id)) sendFrame(*u, frame);
}

// ---- output ----

Json Zone::roomInfo(const Room& room, bool withUsers) const {
    Json info{{"id", room.id},
              {"name", room.name},
              {"isGame", room.isGame},
              {"isPrivate", !room.password.empty()},
              {"isTemp", room.isTemp},
              {"maxUsers", room.maxUsers},
              {"maxSpectators", room.maxSpectators},
              {"userCount", room.users.size()},
              {"spectatorCount", spectatorCount(room)}};
    if (withUsers) {
        Json vars = Json::object();
        for (const auto& [k, v] : room.vars) vars[k] = v;
        info["vars"] = std::move(vars);
        Json users = Json::array();
        // A room that hides its users shows the joiner only itself.
        const int joiner = room.users.empty() ? -1 : room.users.back();
        const auto add = [&](int id) {
            if (auto it = users_.find(id); it != users_.end()) users.push_back(userInfo(it->second));
        };
        if (room.announce && room.users.size() <= kUsersPerPage) {
            for (int id : room.users) add(id);
        } else if (room.announce) {
            // A big room shows its first page and the joiner; the client asks for the others
            // ("getRoomUsers").
            std::size_t shown = 0;
            // Trace with ids 1 to 250 and joiner 250: the snapshot holds 1 to 100 and 250, and
            // usersNext is 100. The next pages bring 101 to 200 and 201 to 250, so the joiner
            // comes twice.
            int last = -1;
            for (auto id = room.userIds.begin(); id != room.userIds.end() && shown < kUsersPerPage; ++id, ++shown) {
                last = *id;
                // Skipped here so that the joiner, added after the loop, does not stand twice in
                // this snapshot, but its id still moves `last` on.
                if (*id != joiner) add(*id);
            }
            add(joiner);
            info["usersNext"] = last;
        } else {
            add(joiner);
        }
        info["users"] = std::move(users);
    }
    return info;
}

const std::string& Zone::userRecordText(const User& user) const {
    // The text is made once and kept until it is emptied, so each change to a user's variables has
    // to be followed by varsChanged, as the writers here do.
    if (user.recordText.empty()) user.recordText = userInfo(user).dump(-1, ' ', false, Json::error_handler_t::replace);
    return user.recordText;
}

std::shared_ptr<const std::string> Zone::roomUsersPage(const Room& room, int after) const {
    std::string text = "{\"roomId\":" + std::to_string(room.id) + ",\"t\":\"roomUsers\",\"users\":[";
    std::size_t shown = 0;
    // Strictly above `after`, so the last id of one page can be passed as the start of the next
    // without repeating a user.
    auto id = room.userIds.upper_bound(after);
    int last = after;
    for (; id != room.userIds.end() && shown < kUsersPerPage; ++id, ++shown) {
        auto it = users_.find(*id);
        if (it == users_.end()) continue;
        if (shown > 0) text.push_back(',');
        text += userRecordText(it->second);
        last = *id;
    }
    // -1 says that this was the last page; otherwise the client asks again with this number.
    text += "],\"next\":" + std::to_string(id == room.userIds.end() ? -1 : last) + "}";
    return std::make_shared<const std::string>(platform::encodeFrame(text));
}

Json Zone::userInfo(const User& user) const {
    Json vars = Json::object();
    for (const auto& [k, v] : user.vars) vars[k] = v;
    return Json{{"id", user.id}, {"name", user.name}, {"vars", std::move(vars)}};
}

void Zone::sendFrame(const User& user, const std::shared_ptr<const std::string>& frame) {
    if (user.peer) user.peer->send(frame);
}

void Zone::send(const User& user, const Json& message) { sendFrame(user, frameOf(message)); }

// Needs no user, so it also reaches a connection that has not logged in.
void Zone::sendConn(Conn& conn, const Json& message) { conn.peer->send(frameOf(message)); }

void Zone::sendToRoom(const Room& room, const Json& message, int exceptUserId) {
    // Encoded once for the whole room; each peer shares the same frame.
    const auto frame = frameOf(message);
    for (int id : room.users)
        if (id != exceptUserId)
            if (User* u = findUser(id)) sendFrame(*u, frame);
}

// The clients outside game rooms keep the chat lobby's game list from these changes: the
// list made from the room list at login, behind the hub in "Access", is the one the chat
// lobby shows when its user joins "Main Lobby". A client in a game room asks for the room
// list again when it leaves, so it is spared them.
void Zone::sendRoomListChange(const Json& message) {
    const auto frame = frameOf(message);
    for (int id : followingRoomList_)
        if (User* user = findUser(id)) sendFrame(*user, frame);
}

// Reaches logged-in users only, in whatever room they are.
void Zone::sendToZone(const Json& message) {
    const auto frame = frameOf(message);
    for (auto& [id, user] : users_) sendFrame(user, frame);
}

// The object form, used for most requests. Errors on the "cmd" channel go through replyCmdError as
// a list of texts.
void Zone::replyError(Conn& conn, const std::string& cmd, const std::string& error) {
    sendConn(conn, xtObject({{"cmd", cmd}, {"error", error}}));
}

void Zone::replyCmdError(const User& user, const std::string& error) { send(user, xtString({"Error", "cmd", error})); }

Zone::User* Zone::userOf(Conn& conn) { return conn.user; }

// An id of -1, used for "nobody", finds nothing. The pointer is good until dropUser erases the
// user.
Zone::User* Zone::findUser(int userId) {
    auto it = users_.find(userId);
    return it == users_.end() ? nullptr : &it->second;
}

Zone::Room* Zone::findRoom(int roomId) {
    auto it = rooms_.find(roomId);
    return it == rooms_.end() ? nullptr : &it->second;
}

// The table is kept in lower case, so two rooms cannot differ by case alone.
Zone::Room* Zone::findRoomByName(const std::string& name) {
    auto it = roomIdsByName_.find(lowerAscii(name));
    return it == roomIdsByName_.end() ? nullptr : findRoom(it->second);
}

}  // namespace vxserver

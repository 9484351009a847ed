/*
 * Translates between the game server and the rest of the program: server events arrive at the
 * handlers bound in the constructor and become changes of screens, room models and the battle
 * engine, while requests go out as extension messages. A session runs from connection to login,
 * room list and room join, each step started by the handler of the one before. Replies are matched
 * to requests by the counters in pending_ and matchTakes_, then passed on through the table in
 * routes(). Inside a game room one client acts as host, and the room variables decide which. That
 * client writes the shared state back for the others.
 */
#include "shell/multiuser/VX_GameServerClient.hpp"

#include "platform/net/ServerFields.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/Trace.hpp"
#include "vx/VX_Engine.hpp"
#include "shell/multiuser/VX_MultiuserHost.hpp"
#include "view/VX_OutsideText.hpp"
#include "shell/multiuser/VX_RoomApi.hpp"
#include "vx/static/VX_SoundEffects.hpp"

#include <asio/ip/address.hpp>

#include <algorithm>
#include <cstdlib>

using Json = nlohmann::json;
using platform::ServerEvent;
using platform::ServerEventType;

namespace {

// Seats are the room variables "player1" to "player8"; a room that admits more users still has no
// seat beyond the eighth.
constexpr int kMaxSlots = 8;
const char* const kMessagePrompt = "VX_MessagePrompt";
const char* const kChoicePrompt = "VX_ChoicePrompt";

std::string join(const std::vector<std::string>& parts, const std::string& sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
    return out;
}

using platform::varText;

// The fallback stands in for a value that cannot be read as an int, a null variable included.
int varInt(const platform::ServerValue& v, int fallback = 0) { return platform::intValue<int>(v).value_or(fallback); }

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Gives a text for a value of another type too: the number 5 becomes "5" and true becomes "true".
// A missing or null field is the empty text, so callers cannot tell the two apart.
std::string textField(const Json& r, const char* key) {
    auto it = r.find(key);
    if (it == r.end() || it->is_null()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// Extension replies that the server sends of its own accord.
bool isServerNotice(const std::string& cmd) {
    // These two skip the request count in handleObjectReply; counted, they would be dropped as
    // replies to no request.
    return cmd == "MatchMade" || cmd == "getRoomUpdate";
}

}  // namespace

// Binds one handler to each event type and starts the keep-alive timer. The timer runs from here
// on, connected or not; keepAlive() itself decides whether anything is sent.
VX_GameServerClient::VX_GameServerClient(VX_MultiuserHost& host, Settings settings)
    : platform::ServerClient(std::move(settings)), timeOutTimer(KEEP_ALIVE_MS), host_(host) {
    using T = ServerEventType;
    // Wraps a member function in a lambda that holds this, so a handler must not run after the
    // client is gone.
    auto bind = [this](T type, void (VX_GameServerClient::*handler)(const ServerEvent&)) {
        on(type, [this, handler](const ServerEvent& e) { (this->*handler)(e); });
    };
    bind(T::Connection, &VX_GameServerClient::onConnection);
    bind(T::ConnectionLost, &VX_GameServerClient::onConnectionLost);
    bind(T::Logout, &VX_GameServerClient::onLogout);
    bind(T::RoomListUpdate, &VX_GameServerClient::onRoomListUpdate);
    bind(T::JoinRoom, &VX_GameServerClient::onJoinRoom);
    bind(T::JoinRoomError, &VX_GameServerClient::onJoinRoomError);
    bind(T::UserEnterRoom, &VX_GameServerClient::onUserEnterRoom);
    bind(T::RoomUsersPage, &VX_GameServerClient::onRoomUsersPage);
    bind(T::UserLeaveRoom, &VX_GameServerClient::onUserLeaveRoom);
    bind(T::UserVariablesUpdate, &VX_GameServerClient::onUserVariablesUpdate);
    bind(T::PublicMessage, &VX_GameServerClient::onPublicMessage);
    bind(T::PrivateMessage, &VX_GameServerClient::onPrivateMessage);
    bind(T::RoomAdded, &VX_GameServerClient::onRoomAdded);
    bind(T::RoomDeleted, &VX_GameServerClient::onRoomDeleted);
    bind(T::CreateRoomError, &VX_GameServerClient::onCreateRoomError);
    bind(T::PlayerSwitched, &VX_GameServerClient::onPlayerSwitchedHandler);
    bind(T::SpectatorSwitched, &VX_GameServerClient::onSpectatorSwitched);
    bind(T::RoomVariablesUpdate, &VX_GameServerClient::onRoomVariablesUpdate);
    bind(T::ExtensionResponse, &VX_GameServerClient::onExtensionResponse);
    bind(T::AdminMessage, &VX_GameServerClient::onAdminMessage);
    bind(T::ModeratorMessage, &VX_GameServerClient::onModeratorMessage);
    timeOutTimer.setCallback([this] { keepAlive(); });
    timeOutTimer.start();
}

// The timer's callback holds this, so it is stopped before the members go.
VX_GameServerClient::~VX_GameServerClient() {
    timeOutTimer.stop();
}

bool VX_GameServerClient::needsTls(const std::string& host) {
    std::error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    return ec || !address.is_loopback();
}

// ---------------------------------------------------------------- connection

void VX_GameServerClient::openConnection() {
    // Set ahead of the early return: when an attempt is already under way, this makes onConnection
    // keep its result instead of closing it.
    tryingToConnect = true;
    if (isConnected() || connecting_ || ips.empty()) return;
    // Each attempt moves the index on, so a retry after a failure goes to the next address. With
    // three addresses, index 2 is used and the next becomes (2 + 1) % 3 = 0. An index out of range
    // starts again at 0.
    if (ipIndex < 0 || ipIndex >= static_cast<int>(ips.size())) ipIndex = 0;
    const std::string host = ips[static_cast<std::size_t>(ipIndex)];
    ipIndex = (ipIndex + 1) % static_cast<int>(ips.size());
    // Raised before the attempt starts, as onConnection is what lowers it again. Until then
    // further calls of openConnection() return early.
    connecting_ = true;
    connect(host, portNumber, needsTls(host));
}

// Clears the wish to connect first, so that an attempt which still succeeds is closed by
// onConnection. The waiting login goes too; otherwise the next connection would log in with old
// details.
void VX_GameServerClient::disconnect() {
    tryingToConnect = false;
    loginAfterConnect_.reset();
    // Marks the coming loss as intended, which onConnectionLost reads to leave out its message.
    // Without an open connection there is no such loss to mark.
    if (isConnected()) disconnectOnPurpose = true;
    // Also ends an attempt still under way; its result is ignored.
    platform::ServerClient::disconnect();
}

// A result counts only while a connection is wanted. On success a waiting login is sent, or else
// the access forms are shown; on failure the player returns to the connect screen and the waiting
// login is forgotten.
void VX_GameServerClient::onConnection(const ServerEvent& e) {
    connecting_ = false;
    if (!tryingToConnect) {
        // Wanted no more: a connection that opened late is closed again.
        if (e.success) platform::ServerClient::disconnect(), disconnectOnPurpose = true;
        return;
    }
    if (e.success && loginAfterConnect_) {
        // The form was sent while the connection was closed: the login goes now.
        const Login wanted = *loginAfterConnect_;
        loginAfterConnect_.reset();
        logUserIn(wanted.name, wanted.password);
    } else if (e.success) {
        host_.switchScreen("multiplayerAccessScreen");
    } else {
        loginAfterConnect_.reset();
        host_.switchScreen("connectScreen");
        host_.connectionFailed();
    }
}

// True only for a player who sits idle at the access forms: not logged in, not registering, in no
// game, and with a connection that was not closed on purpose. One failed condition leads to the
// full clean-up in onConnectionLost.
bool VX_GameServerClient::quietLossOnForms() const {
    return !disconnectOnPurpose && !isLoggedIn && !host_.isRegistering() && host_.gameStatus() == 0 &&
           host_.activeScreenName() == "multiplayerAccessScreen";
}

// Ends in one of three ways: silently at the access forms, on the connect screen with a new
// attempt if one is wanted, or on the launch screen, with a message if the loss was not intended.
void VX_GameServerClient::onConnectionLost(const ServerEvent&) {
    // Read now because the flag is cleared further down, before the last use of this value.
    const bool wanted = disconnectOnPurpose;
    connecting_ = false;
    startingGame_ = false;
    if (quietLossOnForms()) {
        // Closed for waiting too long without a login: the forms stay as the person left them.
        hasRoomList = false;
        pending_.clear();
        platform::ServerClient::disconnect();
        return;
    }
    isLoggedIn = false;
    hasRoomList = false;
    // Replies to these requests can no longer come. If a count of 1 stayed, the same request on
    // the next connection would make it 2, and its only reply would be ignored as stale.
    pending_.clear();
    matchTakes_ = 0;
    loginAfterConnect_.reset();
    host_.endGame();
    if (auto* lobby = host_.gameLobby()) lobby->closeOptionsEditor();
    disconnectOnPurpose = false;
    if (wanted && host_.activeScreenName() == "connectScreen") {
        // The close of a connection given up can come late, after the player asked for
        // Multiplayer again (Log Out, then Multiplayer at once): the connect screen stays and
        // the new connection opens (its entrance asks for it when it has not yet).
        if (tryingToConnect) openConnection();
        return;
    }
    // By now the purpose flag has been read and cleared. This call withdraws the wish to connect,
    // so that a late result does not bring the player back in.
    disconnect();
    host_.switchScreen("launchScreen");
    if (!wanted) showMessage("Connection Lost", "Your connection was lost.");
}

void VX_GameServerClient::onLogout(const ServerEvent&) {
    // Without a room list keepAlive() stays silent until the next login has brought a new one.
    hasRoomList = false;
}

// With a closed connection the details are kept and a connection is opened; onConnection then
// calls this again. A second call in the meantime replaces the first login.
void VX_GameServerClient::logUserIn(const std::string& name, const std::string& password) {
    if (!isConnected()) {
        loginAfterConnect_ = Login{name, password};
        openConnection();
        return;
    }
    // Decides where the player lands: the room list that follows the login makes onRoomListUpdate
    // join this gateway room.
    host_.setGatewayRoom("Access");
    // Counted before sending, as handleObjectReply drops a "Login" reply that no request waits
    // for.
    expectReply("Login");
    // The user name sent carries more than the name: a colon and the program's version follow,
    // then a comma, "#" and the portal number.
    login(zone, name + ":" + host_.appVersion() + ",#" + std::to_string(host_.portalId()), password);
}

// During a registration only the zone is left. The connection and the screen stay, because
// registrationReply logs in again over the same connection.
void VX_GameServerClient::logUserOut() {
    isLoggedIn = false;
    logout();
    if (!host_.isRegistering()) {
        disconnect();
        host_.switchScreen("launchScreen");
    }
}

// Leaves the login behind but keeps the connection open and the screen unchanged, so the player
// can try again from the forms.
void VX_GameServerClient::leaveZone() {
    isLoggedIn = false;
    hasRoomList = false;
    if (isConnected()) logout();
}

// Goes back by way of the room list: its arrival makes onRoomListUpdate join the gateway room, or
// the game set in joinAsyncGameId. Without a connection no list would come, so the game is ended
// and the previous screen shown directly.
void VX_GameServerClient::leaveGameRoom() {
    if (!isConnected()) {
        host_.endGame();
        host_.switchScreen("previousScreen");
        return;
    }
    // Goes before leaveRoom(), because the index is written for this user as a member of the room.
    setMyPlayerIndex(-1);
    if (activeRoomId() >= 0) leaveRoom(activeRoomId());
    host_.endGame();
    getRoomList();
}

void VX_GameServerClient::gotoGameList() {
    host_.switchScreen("gameListScreen");
}

void VX_GameServerClient::keepAlive() {
    // A room list is there only after a login, so a client waiting at the forms sends nothing and
    // may be closed for idleness.
    if (isConnected() && hasRoomList) sendExtensionMessage(EXTENSION, "dontDropMe", Json::object());
}

// ---------------------------------------------------------------- requests

void VX_GameServerClient::sendExtensionMessage(const std::string& extension, const std::string& command,
                                               const Json& params) {
    // Taking a place in a waiting game is answered as "Load Game" (or as a "MatchMake" error).
    if (command == "MatchMake" && params.is_object() && params.value("matched", false) == true)
        ++matchTakes_;
    else if (command != "dontDropMe")
        expectReply(command);
    platform::ServerClient::sendExtensionMessage(extension, command, params);
}

// The "string" format sends a plain list and counts no reply. Entries that are no texts are
// written as JSON, so [7, "a"] goes out as "7" and "a"; parameters that are no array give an empty
// list. Other formats take the counted path.
void VX_GameServerClient::sendExtensionMessage(const std::string& extension, const std::string& name,
                                               const Json& params, const std::string& format) {
    if (format == "string") {
        std::vector<std::string> list;
        if (params.is_array())
            for (const auto& p : params) list.push_back(p.is_string() ? p.get<std::string>() : p.dump());
        platform::ServerClient::sendExtensionMessage(extension, name, list);
    } else {
        sendExtensionMessage(extension, name, params);
    }
}

// One counter serves all requests of the same command. Setting the wish again matters after a wait
// was given up: the new request's reply is then taken, while the old one only lowers the count.
void VX_GameServerClient::expectReply(const std::string& command) {
    auto& p = pending_[command];
    ++p.outstanding;
    p.wanted = true;
}

// Accepts a reply only when it settles the last open request of its command. With two "Game List"
// requests open, the first reply lowers the count to 1 and is ignored, and the second lowers it to
// 0 and is taken. This relies on replies coming in the order of the requests.
bool VX_GameServerClient::takeReply(const std::string& command) {
    auto it = pending_.find(command);
    if (it == pending_.end() || it->second.outstanding == 0) {
        platform::trace("VX_GameServerClient: reply \"" + command + "\" to no request; ignored");
        return false;
    }
    Pending& p = it->second;
    --p.outstanding;
    if (p.outstanding > 0) {
        platform::trace("VX_GameServerClient: stale reply \"" + command +
                        "\" (a newer request waits); ignored");
        return false;
    }
    // The count has already been lowered here, so an abandoned reply still clears its place for
    // later requests.
    if (!p.wanted) {
        platform::trace("VX_GameServerClient: reply \"" + command +
                        "\" after its wait was given up; ignored");
        return false;
    }
    return true;
}

// Gives up only commands marked as waited in routes(). The counts stay, because the replies are
// still on their way and must be recognised when they come.
void VX_GameServerClient::abandonPendingRequests() {
    for (auto& [command, p] : pending_) {
        auto route = routes().find(command);
        if (route != routes().end() && route->second.waited) p.wanted = false;
    }
}

int VX_GameServerClient::pendingRequests(const std::string& command) const {
    auto it = pending_.find(command);
    return it == pending_.end() ? 0 : it->second.outstanding;
}

// The text is shown as markup, so anything that came from the server or another player has to be
// escaped by the caller first.
void VX_GameServerClient::showMessage(const std::string& title, const std::string& html) {
    VX_PromptRequest p;
    p.className = kMessagePrompt;
    p.title = title;
    p.text = html;
    host_.showPrompt(p);
}

// ---------------------------------------------------------------- rooms

bool VX_GameServerClient::isFakeLimboRoom() const {
    // True while the player stands in neither the main lobby nor a game. The handlers for users
    // then leave the room model alone, since the gateway's occupants are not shown as a list.
    return host_.gatewayRoom() != "Main Lobby" && (activeRoom == nullptr || activeRoom != host_.gameLobby());
}

// Gives -1 when there is no active room, when this user is not in it, or when the variable is
// missing or no number.
int VX_GameServerClient::myPlayerIndex() const {
    const auto* room = getActiveRoom();
    const auto* me = room ? room->user(myUserId()) : nullptr;
    if (!me) return -1;
    return varInt(me->variable("playerIndex"), -1);
}

void VX_GameServerClient::setMyPlayerIndex(int index) {
    setUserVariables({{"playerIndex", index}});
}

// After sending, copies this user's entry from the active room's record to the room model, so that
// the displayed list does not depend on an event from the server alone.
void VX_GameServerClient::setUserVariables(const platform::ServerVariableList& vars) {
    platform::ServerClient::setUserVariables(vars);
    const auto* room = getActiveRoom();
    const auto* me = room ? room->user(myUserId()) : nullptr;
    if (activeRoom && me) activeRoom->updateUserVars(*me);
}

bool VX_GameServerClient::isUserInRoom(const std::string& name) const {
    return getUserIdByName(name) != -1;
}

// Looks only in the active room. The -1 for an unknown name also reaches callers that send to the
// result.
int VX_GameServerClient::getUserIdByName(const std::string& name) const {
    const auto* room = getActiveRoom();
    const auto* user = room ? room->userByName(name) : nullptr;
    return user ? user->id : -1;
}

// Comes after a login and after leaving a game, and always moves the client on to a room:
// "Registration" during a registration, otherwise a chosen game or the gateway.
void VX_GameServerClient::onRoomListUpdate(const ServerEvent& e) {
    hasRoomList = true;
    std::vector<int> gameRooms;
    for (const auto& room : e.rooms)
        if (room.isGame) gameRooms.push_back(room.id);
    if (!host_.isRegistering()) {
        if (auto* chat = host_.chatRoom()) {
            chat->clearRoomList();
            for (int id : gameRooms) chat->addRoom(id);
            chat->sortRooms();
        }
        // Used once: the id is cleared after the join, so that leaving that game later leads to
        // the gateway and not back into it.
        if (joinAsyncGameId != -1) {
            joinRoom(joinAsyncGameId, "");
            joinAsyncGameId = -1;
        } else {
            joinRoom(host_.gatewayRoom(), "");
        }
    } else {
        joinRoom("Registration", "");
    }
    if (isConnected()) requestSummaries(gameRooms);
}

// Asked in parts, as the server answers at most kSummariesPerRequest rooms a request.
void VX_GameServerClient::requestSummaries(const std::vector<int>& gameRooms) {
    for (std::size_t from = 0; from < gameRooms.size(); from += kSummariesPerRequest) {
        // Shortens the last part: one room more than a full request holds gives two requests, the
        // second with a single room. An empty list sends nothing.
        const auto to = std::min(gameRooms.size(), from + kSummariesPerRequest);
        sendRoomVars(roomSummaryRequest({gameRooms.begin() + static_cast<std::ptrdiff_t>(from),
                                         gameRooms.begin() + static_cast<std::ptrdiff_t>(to)}),
                     {std::to_string(myUserId())});
    }
}

// Chooses the room model and the screen by the kind of room, then fills the model with the users.
// A registration stops halfway: it only uses the room to send its record.
void VX_GameServerClient::onJoinRoom(const ServerEvent& e) {
    handOverTo_ = -1;  // a hand-over belongs to the room left
    startingGame_ = false;
    const auto* room = getActiveRoom();
    // The event's own copy stands in when the client has no active room on record.
    if (!room) room = &e.room;
    // "Limbo" changes neither the room model nor the screen.
    if (room->name == "Limbo") return;
    if (const auto* me = room->user(myUserId()))
        myUserObject = *me;
    else
        myUserObject.reset();
    // The record can be sent only from inside a room; the reply continues in registrationReply.
    if (host_.isRegistering()) {
        sendExtensionMessage(EXTENSION, "Registration", host_.registrationRecord());
        return;
    }
    if (room->isGame) {
        // Set before the checks below, because isFakeLimboRoom() compares it with the game lobby.
        activeRoom = host_.gameLobby();
        if (host_.loadingAsyncGame()) {
            host_.loadAsyncGame();
        } else {
            // A status above 0 means a running battle, so the player goes straight to it. The
            // lobby is cleared in both cases, and the host controls return only when
            // updateGameHost finds this client to be the host.
            host_.switchScreen(varInt(room->variable("gameStatus")) > 0 ? "gameScreen" : "gameOptionsScreen");
            if (auto* lobby = host_.gameLobby()) {
                lobby->disableGameHostControls();
                lobby->clearPlayerBoxes();
                lobby->setMyPlayerBoxNumber(-1);
            }
        }
    } else {
        activeRoom = host_.chatRoom();
        host_.gotoMultiplayerGateway();
    }
    if (activeRoom && !isFakeLimboRoom()) {
        // Emptied first, because the same model may still list the users of the room visited
        // before. Sorting waits until all are in.
        activeRoom->clearUsersList();
        for (const auto& user : room->users) activeRoom->addUser(user.name, user.id, user.variables);
        activeRoom->sortUsers();
        activeRoom->enterRoom(room->name, room->id);
    }
    // The games' summaries reach only the chat lobby's users: a game that came or changed
    // while this client stood elsewhere (the hub) is asked for on entering.
    if (room->name == "Main Lobby") {
        std::vector<int> gameRooms;
        for (const auto* listed : roomList())
            if (listed->isGame) gameRooms.push_back(listed->id);
        requestSummaries(gameRooms);
    }
}

void VX_GameServerClient::onJoinRoomError(const ServerEvent& e) {
    // The server's text is escaped, since the prompt reads it as markup.
    showMessage("Room Join Error", VX_OutsideText::escape(e.error));
}

void VX_GameServerClient::onCreateRoomError(const ServerEvent& e) {
    showMessage("Game Cannot Be Created", VX_OutsideText::escape(e.error));
}

// An event for a room other than the active one is dropped; it would put a stranger into the list
// shown.
void VX_GameServerClient::onUserEnterRoom(const ServerEvent& e) {
    if (isFakeLimboRoom() || !activeRoom || e.roomId != activeRoomId()) return;
    if (!host_.isRegistering()) VX_SoundEffects::playSound(VX_SoundEffects::USER_JOIN_ROOM);
    activeRoom->addUser(e.user.name, e.user.id, e.user.variables);
    activeRoom->sortUsers();
}

// The rest of a big room's users after its join: they were there before, so no sound.
void VX_GameServerClient::onRoomUsersPage(const ServerEvent& e) {
    if (isFakeLimboRoom() || !activeRoom || e.roomId != activeRoomId() || e.room.users.empty()) return;
    for (const auto& user : e.room.users) activeRoom->addUser(user.name, user.id, user.variables);
    activeRoom->sortUsers();
}

void VX_GameServerClient::onUserLeaveRoom(const ServerEvent& e) {
    if (isFakeLimboRoom() || !activeRoom || e.roomId != activeRoomId()) return;
    if (!host_.isRegistering()) VX_SoundEffects::playSound(VX_SoundEffects::USER_LEAVE_ROOM);
    activeRoom->removeUser(e.user.id);
    activeRoom->sortUsers();
    // The pending hand-over is cleared before isGameHost() is asked, because that answers no for
    // as long as one is pending. Without this order the game would be left with no acting host.
    if (handOverTo_ >= 0 && handOverTo_ == e.user.id) {
        // The one named left without taking the game: the server keeps this client as host.
        handOverTo_ = -1;
        const auto* room = getActiveRoom();
        if (!room || !isGameHost(*room)) return;
        if (auto* lobby = host_.gameLobby(); lobby && host_.gameStatus() == 0) lobby->enableGameHostControls(false);
        sendGameHostVariables();
    }
}

// This client's own record is refreshed whatever the room, while the list on display changes only
// for the active room.
void VX_GameServerClient::onUserVariablesUpdate(const ServerEvent& e) {
    if (e.user.id == myUserId()) myUserObject = e.user;
    if (activeRoom && e.roomId == activeRoomId()) activeRoom->updateUserVars(e.user);
}

void VX_GameServerClient::onPublicMessage(const ServerEvent& e) {
    // Message and sender name take different routes: the text goes through the chat conversion,
    // the name is escaped as plain text.
    host_.receiveMessage(VX_OutsideText::chat(e.text), "public", VX_OutsideText::escape(e.user.name));
}

void VX_GameServerClient::onPrivateMessage(const ServerEvent& e) {
    host_.receiveMessage(VX_OutsideText::chat(e.text), "private", VX_OutsideText::escape(e.user.name));
}

void VX_GameServerClient::onAdminMessage(const ServerEvent& e) {
    host_.receiveMessage(VX_OutsideText::chat(e.text), "admin", "");
}

void VX_GameServerClient::onModeratorMessage(const ServerEvent& e) {
    host_.receiveMessage(VX_OutsideText::chat(e.text), "moderator", VX_OutsideText::escape(e.user.name));
}

// Between the room list and the first join no room is active yet, but the list just built
// is the chat lobby's, and no later room list comes to mend it.
VX_RoomApi* VX_GameServerClient::roomOfGameList() { return activeRoom ? activeRoom : host_.chatRoom(); }

void VX_GameServerClient::onRoomAdded(const ServerEvent& e) {
    auto* room = roomOfGameList();
    if (!room) return;
    room->addRoom(e.roomId);
    room->sortRooms();
}

void VX_GameServerClient::onRoomDeleted(const ServerEvent& e) {
    if (auto* room = roomOfGameList()) room->removeRoom(e.roomId);
}

// Success needs no action here. A failure means that the player has neither a seat nor a spectator
// place, so the room is left after the message.
void VX_GameServerClient::onPlayerSwitchedHandler(const ServerEvent& e) {
    if (e.success) return;
    showMessage("No Open Spectator Slots",
                "You were switched to a spectator, but there were no open spectator slots.");
    leaveGameRoom();
}

void VX_GameServerClient::onSpectatorSwitched(const ServerEvent& e) {
    // Unlike the opposite switch, a failure leaves the player where they were, as a spectator.
    if (!e.success) showMessage("No Open Player Slots", "Sorry, all player slots are currently occupied.");
}

// Being named in the variable is not enough: while a hand-over is pending this client already acts
// as a guest, so that it does not write itself back as host. An empty own name never matches, not
// even an empty variable.
bool VX_GameServerClient::isGameHost(const platform::RoomRecord& room) const {
    return !myName_.empty() && varText(room.variable("gameHost")) == myName_ && handOverTo_ < 0;
}

void VX_GameServerClient::handOverGameHost(int userId) {
    // In a battle the one named does not take the game (it answers "mH" only in the lobby).
    if (userId < 0 || userId == myUserId() || host_.gameStatus() != 0) return;
    // Ends in one of three places: settleHandOver() when the variable changes, onUserLeaveRoom()
    // when the chosen user goes, or onJoinRoom() when this client enters another room.
    handOverTo_ = userId;
    if (auto* lobby = host_.gameLobby()) lobby->disableGameHostControls();
}

bool VX_GameServerClient::handingOverGameHost() const { return handOverTo_ >= 0; }

// The hand-over stays open only while the variable still names this client and the chosen user is
// still in the room. If either has changed it is over, and isGameHost() goes by the variable alone
// again.
void VX_GameServerClient::settleHandOver(const platform::RoomRecord& room) {
    if (handOverTo_ < 0) return;
    if (varText(room.variable("gameHost")) == myName_ && room.user(handOverTo_)) return;
    handOverTo_ = -1;
}

// The order matters: the hand-over is settled before isGameHost() is asked, and the seats are read
// before the host is chosen, because the choice uses the list of occupied seats.
void VX_GameServerClient::onRoomVariablesUpdate(const ServerEvent& e) {
    if (e.roomId != activeRoomId()) return;
    const auto* current = getActiveRoom();
    if (!current) return;
    const platform::RoomRecord& room = *current;
    if (varInt(room.variable("gameStatus")) == -1) return;  // a recorded game is being loaded
    if (!room.isGame) return;
    settleHandOver(room);

    // The end-of-game report: the first user named who is still here sends it.
    VX_Engine* engine = host_.engine();
    // The engine's flag lets this happen once per game. It is set only if the user named is still
    // in the room; otherwise a later update can name another one.
    if (contains(e.changed, "statsRecorded") && engine && !engine->statsRecorded) {
        const std::string named = varText(room.variable("statsRecorded"));
        if (isUserInRoom(named)) {
            engine->statsRecorded = true;
            if (named == myName_) engine->sendGameStats();
        }
    }
    // Stays unset when no seat or spectator changed, which updateGameHost tells apart from a list
    // that was read and is empty.
    std::optional<std::vector<std::string>> occupied;
    updateSeats(room, e.changed, occupied);
    updateGameHost(room, e.changed, occupied);
    if (isGameHost(room)) sendGameHostVariables();
}

// Returns the filled seats in seat order and, on the way, clears the boxes of empty ones. Names
// are added as the variables hold them, so the position in the list is not the seat number.
std::vector<std::string> VX_GameServerClient::occupiedSlots(const platform::RoomRecord& room, int maxUsers) {
    std::vector<std::string> names;
    auto* lobby = host_.gameLobby();
    // A bot or a closed seat may exist only in the local lobby until the host writes it. With seat
    // 3 closed here and "player3" still null, the host keeps its box, while a guest clears it and
    // waits for the variable.
    const bool noHostOrMe = room.variable("gameHost").is_null() || isGameHost(room);
    for (int m = 1; m <= maxUsers; ++m) {
        const auto& value = room.variable("player" + std::to_string(m));
        if (!value.is_null()) {
            names.push_back(varText(value));
        } else if (lobby && !((lobby->isBot(m) || lobby->isClosed(m)) && noHostOrMe)) {
            lobby->clearPlayerBox(m);
        }
        if (lobby) lobby->showPlayerBox(m);
    }
    return names;
}

// Handles one seat for each update, the lowest that changed: "player2" and "player5" together give
// slot 2. In the lobby it assigns boxes; in a battle it handles players who leave or return.
void VX_GameServerClient::updateSeats(const platform::RoomRecord& room,
                                      const std::vector<std::string>& changed,
                                      std::optional<std::vector<std::string>>& occupied) {
    const int maxUsers = std::min(room.maxUsers, kMaxSlots);
    const bool spectatorChanged = contains(changed, "spectator");
    int slot = 0;
    for (int n = 1; n <= maxUsers && slot == 0; ++n)
        if (contains(changed, "player" + std::to_string(n))) slot = n;
    // A change of the spectator alone has no seat number. The 1 only gets past the next check,
    // since the spectator branches read their own variable.
    if (slot == 0 && spectatorChanged) slot = 1;
    if (slot == 0) return;
    occupied = occupiedSlots(room, maxUsers);

    const std::string seatVar = "player" + std::to_string(slot);
    // In the lobby a newcomer who is this client takes its box. Other clients that are no
    // spectators send the newcomer their own data.
    if (host_.gameStatus() == 0) {
        const auto& value = spectatorChanged ? room.variable("spectator") : room.variable(seatVar);
        if (value.is_null() || isSpectator()) return;
        const std::string name = varText(value);
        auto* lobby = host_.gameLobby();
        if (!lobby) return;
        if (name == myName_)
            lobby->assignPlayerBox(myPlayerIndex(), myName_);
        else
            lobby->sendMyDataToNewUser(getUserIdByName(name));
        return;
    }
    VX_Engine* engine = host_.engine();
    if (!engine) return;
    // The engine takes the variables as text, so numbers are converted here.
    std::map<std::string, std::string> vars;
    for (const auto& [k, v] : room.variables) vars[k] = varText(v);
    if (!spectatorChanged && room.variable(seatVar).is_null()) {
        // Once the game is over leaving changes nothing in it: the battle stays as its
        // recorded list replays it.
        if (!engine->gameOver) engine->disconnectPlayer(vars, room.maxUsers);
    } else if (!spectatorChanged && isGameHost(room)) {
        // A seat filled during a battle is a returning player. The host first sends the commands
        // played so far and then asks for the return. Only the host does this, or the player would
        // get the list once from each client.
        const std::string name = varText(room.variable(seatVar));
        host_.sendCommandList(getUserIdByName(name));
        engine->sendRejoinPlayerRequest(name);
    }
    // A spectator needs the commands to see the battle but takes no seat, so there is no rejoin
    // request.
    if (spectatorChanged && !room.variable("spectator").is_null() && isGameHost(room))
        host_.sendCommandList(getUserIdByName(varText(room.variable("spectator"))));
}

// With no host named, picks a candidate and lets only that client claim the role; with one named,
// updates the display and gives the host its controls.
void VX_GameServerClient::updateGameHost(const platform::RoomRecord& room,
                                         const std::vector<std::string>& changed,
                                         const std::optional<std::vector<std::string>>& occupied) {
    auto* lobby = host_.gameLobby();
    const auto& gameHost = room.variable("gameHost");
    if (gameHost.is_null()) {
        std::string candidate;
        // The first occupied seat comes from shared room variables, so clients reading the same
        // update reach the same name and just one of them claims the role. If no seat was read,
        // the lobby's first user is taken.
        if (occupied && !occupied->empty())
            candidate = occupied->front();
        else if (lobby)
            candidate = lobby->firstUserName();
        if (!candidate.empty() && candidate == myName_) sendGameHostVariables();
        return;
    }
    if (lobby) {
        lobby->setGameHostName(varText(gameHost));
        // Switched off for everyone first, so that a former host loses the controls; the current
        // host gets them back below.
        lobby->disableGameHostControls();
    }
    if (VX_Engine* engine = host_.engine()) engine->updateGameHostIndicator();
    if (!isGameHost(room) || !lobby) return;
    if (host_.gameStatus() == 0) {
        // Only a change of the players asks everyone to be ready again; a ban, a spectator or
        // the host's own counts leave the players' ready boxes as they are.
        bool playersChanged = false;
        for (int n = 1; n <= kMaxSlots; ++n) playersChanged = playersChanged || contains(changed, "player" + std::to_string(n));
        lobby->enableGameHostControls(playersChanged);
    }
    else
        lobby->enableGameHostUserButtons();
}

// ---------------------------------------------------------------- command channel

void VX_GameServerClient::sendCmd(const std::string& text, int recordId) {
    // Sent directly through the base class, so no reply is counted. A record number follows as a
    // third entry only when one is given; -1 stands for none.
    std::vector<std::string> params{"#E", text};
    if (recordId != -1) params.push_back(std::to_string(recordId));
    platform::ServerClient::sendExtensionMessage(EXTENSION, "cmd", params);
}

// Addresses the users by a comma-separated list in the first entry: {4, 7} gives "4,7".
void VX_GameServerClient::sendCmdToGroup(const std::string& text, const std::vector<int>& userIds) {
    std::vector<std::string> ids;
    for (int id : userIds) ids.push_back(std::to_string(id));
    platform::ServerClient::sendExtensionMessage(EXTENSION, "cmd",
                                                 std::vector<std::string>{join(ids, ","), text});
}

// The targets follow "#R" directly, so the single target "12" gives "#R12". The same channel as
// for commands is used.
void VX_GameServerClient::sendRoomVars(const std::string& requestText,
                                       const std::vector<std::string>& targets) {
    platform::ServerClient::sendExtensionMessage(
        EXTENSION, "cmd", std::vector<std::string>{"#R" + join(targets, ","), requestText});
}

// For rooms 3 and 8 the text is "cT=rV~rIds=3,8". No rooms would leave the list after the equals
// sign empty.
std::string VX_GameServerClient::roomSummaryRequest(const std::vector<int>& roomIds) {
    std::vector<std::string> ids;
    for (int id : roomIds) ids.push_back(std::to_string(id));
    return "cT=rV~rIds=" + join(ids, ",");
}

void VX_GameServerClient::setRoomVariables(const std::vector<std::pair<std::string, std::string>>& vars,
                                           int roomId) {
    platform::ServerVariableList list;
    for (const auto& [k, v] : vars) list.emplace_back(k, v);
    platform::ServerClient::setRoomVariables(list, roomId);
}

// Publishes the game's state in the room variables. It does not ask whether this client is the
// host: calling it writes this client's name as "gameHost", which is how updateGameHost claims a
// free role. Callers must decide first.
void VX_GameServerClient::sendGameHostVariables() {
    const auto* room = getActiveRoom();
    if (!room || !isConnected()) return;
    const int maxUsers = std::min(room->maxUsers, kMaxSlots);
    // Counts each filled seat except those marked "Closed"; a seat that holds a bot's name counts
    // as filled.
    int occupiedCount = 0;
    for (int n = 1; n <= maxUsers; ++n) {
        const auto& v = room->variable("player" + std::to_string(n));
        if (!v.is_null() && varText(v) != "Closed") ++occupiedCount;
    }
    platform::ServerVariableList vars;
    vars.emplace_back("gameHost", myName_);
    // While the game's record is asked for, the room stays started as the lobby wrote it:
    // a spectator who comes in meanwhile is then sent to the battle, not to the lobby.
    vars.emplace_back("gameStatus", host_.gameStatus() == 0 && startingGame_ ? 1 : host_.gameStatus());
    vars.emplace_back("clientVersion", host_.appVersion());
    vars.emplace_back("minVersion", host_.minCompatibleVersion());
    const auto& banned = room->variable("bannedIDs");
    // An existing list is repeated unchanged and so drops out of the comparison below. Only a room
    // without one gets the placeholder "x".
    vars.emplace_back("bannedIDs", banned.is_null() ? Json("x") : banned);
    auto* lobby = host_.gameLobby();
    VX_Engine* engine = host_.engine();
    int numPlayers = occupiedCount;
    // A negative number of open slots means that the lobby has none to report, so the room's own
    // limit is used, at most 8.
    int maxPlayers = lobby && lobby->openPlayerSlots() >= 0 ? lobby->openPlayerSlots() : maxUsers;
    int numBots = lobby ? lobby->numBots() : 0;
    // Once the battle runs, the engine's counts replace those of the lobby, because players can
    // drop out while their seats and boxes stay as they were.
    if (host_.gameStatus() > 0 && engine && engine->gameStarted) {
        vars.emplace_back("humanPlayers", join(engine->humanPlayersList(), ","));
        vars.emplace_back("gId", engine->gameRecordId());
        numPlayers = engine->getNumConnectedPlayers();
        maxPlayers = static_cast<int>(engine->players.size());
        numBots = engine->numBots();
    }
    vars.emplace_back("numPlayers", numPlayers);
    vars.emplace_back("maxPlayers", maxPlayers);
    vars.emplace_back("numBots", numBots);
    // Only bots and closed seats are written here. A person's seat is never added to the list, so
    // the host's update cannot overwrite it.
    if (lobby)
        for (int n = 1; n <= kMaxSlots; ++n) {
            if (lobby->isBot(n))
                vars.emplace_back("player" + std::to_string(n), lobby->botName(n));
            else if (lobby->isClosed(n))
                vars.emplace_back("player" + std::to_string(n), "Closed");
        }
    // Only what differs is written, so the host's answer to its own update ends the exchange.
    platform::ServerVariableList changed;
    for (const auto& [name, value] : vars)
        if (room->variable(name) != value) changed.emplace_back(name, value);
    if (!changed.empty()) platform::ServerClient::setRoomVariables(changed, activeRoomId());
    // Sent even when no variable changed, for this room alone.
    sendRoomVars(roomSummaryRequest({activeRoomId()}), {"#L#E"});
}

// ---------------------------------------------------------------- extension replies

void VX_GameServerClient::onExtensionResponse(const ServerEvent& e) {
    // Covers the handlers reached from here as well: a field of an unexpected type throws, the
    // rest of that reply is given up and the client carries on. Steps already taken by the handler
    // are not undone.
    try {
        if (e.stringForm)
            handleStringReply(e.strings);
        else
            handleObjectReply(e.object);
    } catch (const Json::exception& ex) {
        platform::trace(std::string("VX_GameServerClient: malformed extension reply: ") + ex.what());
    }
}

// A first entry of "Error" ends the game by way of a prompt whose only choice is to leave; the
// message is the third entry, or empty if there are fewer. Otherwise the first entry is a game
// command and joins the queue.
void VX_GameServerClient::handleStringReply(const std::vector<std::string>& data) {
    if (data.empty()) {
        platform::trace("VX_GameServerClient: empty string reply; ignored");
        return;
    }
    if (data[0] == "Error") {
        VX_PromptRequest p;
        p.className = kChoicePrompt;
        p.title = "Communication Error";
        p.text = VX_OutsideText::escape(data.size() > 2 ? data[2] : "");
        p.choices.emplace_back("Leave Game", [this] { leaveGameRoom(); });
        host_.showPrompt(p);
        return;
    }
    host_.addToCommandQue(data[0]);
}

// The flag beside each handler marks replies a player waits for; abandonPendingRequests() gives up
// only those. Being listed also makes a reply subject to the request count, even if nothing was
// ever sent.
const std::map<std::string, VX_GameServerClient::RouteEntry>& VX_GameServerClient::routes() {
    using C = VX_GameServerClient;
    static const std::map<std::string, RouteEntry> table = {
        {"Login", {&C::loginReply, false}},
        {"getRoomUpdate", {&C::roomUpdateNotice, false}},
        {"Notify Update", {&C::notifyUpdateReply, false}},
        {"MatchMake", {&C::matchMakeReply, true}},
        {"MatchMade", {&C::matchMadeNotice, false}},
        {"CreateGameRecord", {&C::createGameRecordReply, false}},
        {"CreateCustomAsync", {&C::createCustomAsyncReply, false}},
        {"GameInviteReply", {&C::gameInviteReply, false}},
        {"Leaderboard", {&C::leaderboardReply, true}},
        {"Game Stats", {&C::gameStatsReply, true}},
        {"Registration", {&C::registrationReply, false}},
        {"Map", {&C::mapReply, true}},
        {"LoadInvite", {&C::loadInviteReply, true}},
        {"LoadMap", {&C::loadMapReply, true}},
        {"Account Change", {&C::accountChangeReply, true}},
        {"Game List", {&C::gameListReply, true}},
        {"Load Game", {&C::loadGameReply, true}},
        {"Get Friends", {&C::getFriendsReply, false}},
        {"Add Friend", {&C::addFriendReply, false}},
    };
    return table;
}

namespace {

// Whether a "Login" reply holds its fields in the types the login steps read; a reply that does
// not cannot be taken, and a player waiting at the login must be told so.
bool isReadableLogin(const Json& r) {
    // Applies the given type check to a field. A missing field passes unless it is required,
    // because loginReply has a default for it.
    auto is = [&](const char* key, bool (Json::*type)() const noexcept, bool required) {
        const auto it = r.find(key);
        return it == r.end() ? !required : ((*it).*type)();
    };
    // Tested first, since reading "error" as text below would throw for another type.
    if (r.contains("error") && !r["error"].is_string()) return false;
    if (!r.value("error", "").empty()) return true;  // a refusal needs only its message
    return is("name", &Json::is_string, true) && is("myUserId", &Json::is_number_integer, true) &&
           is("vxId", &Json::is_number_integer, false) && is("heroesList", &Json::is_array, false) &&
           is("defaultMapList", &Json::is_array, false) && is("mapList", &Json::is_array, false) &&
           is("mapSlots", &Json::is_number_integer, false) && is("friends", &Json::is_array, false) &&
           is("newsItems", &Json::is_array, false);
}

}  // namespace

// Passes each reply through a fixed order: readable form, match with a request, registration
// clean-up, error, and only then the handler. Handlers can therefore assume that the reply was
// awaited and reports no error.
void VX_GameServerClient::handleObjectReply(const Json& reply) {
    if (!reply.is_object() || !reply.contains("cmd") || !reply["cmd"].is_string()) {
        platform::trace("VX_GameServerClient: extension reply without a text cmd and error; ignored");
        return;
    }
    if (reply["cmd"] == "Login" && !isReadableLogin(reply)) {
        // An unreadable answer to a login that is no longer awaited must not throw out a player
        // whose newer login is still open.
        if (!takeReply("Login")) return;
        // Whatever the server made of the login, this program cannot go on with it.
        leaveZone();
        showMessage("Login Error",
                    "The server's answer to the login could not be read. Please try again later.");
        host_.switchScreen("multiplayerAccessScreen");
        return;
    }
    if (reply.contains("error") && !reply["error"].is_string()) {
        platform::trace("VX_GameServerClient: extension reply without a text cmd and error; ignored");
        return;
    }
    const std::string cmd = reply["cmd"].get<std::string>();
    const std::string error = reply.value("error", "");
    // Done before the reply is matched, so that even an ignored failure stops
    // sendGameHostVariables() from showing the room as started.
    if (cmd == "CreateGameRecord" && !error.empty()) startingGame_ = false;
    // A command is held to its count if it was ever requested or has a handler. One that is
    // neither passes on only when it reports an error.
    const bool requested = pending_.count(cmd) > 0 || routes().count(cmd) > 0;
    // Settles a place taken in a waiting game, which was counted apart from the ordinary requests.
    // With matchTakes_ at 1, a "Load Game" reply lowers it to 0 and skips takeReply(), where it
    // would find no request.
    const bool takenPlace = matchTakes_ > 0 && (cmd == "Load Game" || (cmd == "MatchMake" && !error.empty()));
    if (takenPlace) {
        --matchTakes_;
    } else if (isServerNotice(cmd)) {
        // Pushed by the server; nothing was asked.
    } else if (requested) {
        if (!takeReply(cmd)) return;
    } else if (error.empty()) {
        return;  // an answer to a plain request that only reports failures
    }
    // The log-out comes before the registering state ends. In the other order logUserOut() would
    // disconnect and show the launch screen, and the login that follows would have to open a new
    // connection. A refused registration goes through this too.
    if (cmd == "Registration") {
        logUserOut();
        host_.setRegistering(false);
    }
    if (!error.empty() && cmd == "leaveRoom") {
        // A booted or banned user is taken out by the server before its own leave arrives:
        // it is out of the room either way.
        platform::trace("VX_GameServerClient: leaving a room already left: " + error);
        return;
    }
    if (!error.empty()) {
        // Even the command's name is escaped, as it comes from the reply.
        showMessage(VX_OutsideText::escape(cmd) + " Error", VX_OutsideText::escape(error));
        if (cmd == "Login") host_.switchScreen("multiplayerAccessScreen");
        // A refused registration brings its form back, for the player to mend what was refused.
        if (cmd == "Registration") host_.replyToScreen("multiplayerAccessScreen", "registrationRefused", reply);
        return;
    }
    auto route = routes().find(cmd);
    if (route != routes().end()) (this->*route->second.route)(reply);
}

// Sets up the account from the reply and then asks for the room list, which leads to the first
// join. The name is stored first, because host checks and seat assignment compare against it.
void VX_GameServerClient::loginReply(const Json& r) {
    const std::string name = textField(r, "name");
    myName_ = name;
    host_.setDefaultAccountProperties(name);
    host_.hidePrompt();
    // An id of 0, also taken when the field is missing, marks a guest: a guest gets the invitation
    // to join, and the account's contact details are left alone.
    const std::int64_t vxId = platform::intOf<std::int64_t>(r, "vxId", 0);
    host_.setVxId(vxId);
    host_.setHeroesList(r.value("heroesList", Json::array()));
    const std::string safeName = VX_OutsideText::escape(name);
    if (vxId == 0) {
        // During a registration the guest login is only a step on the way, so no welcome is shown.
        if (!host_.isRegistering())
            showMessage(
                "Welcome, " + safeName,
                "You are invited to discover the world of Vexmoor by playing as many games as you like.  If "
                "you want to customize your appearance, track your gaming stats, use the forums, and access "
                "more characters, <a href='event:register'><u>join us as a member</u></a>.  It's simple and "
                "it's free!");
    } else {
        if (r.contains("lastLogin")) {
            const auto& last = r["lastLogin"];
            // A first login is recognised by the number 0, an empty text or a text that strtod
            // reads as 0, such as "0". A text like "1500" is a return visit, and a missing field
            // shows nothing.
            const bool first =
                last.is_number()
                    ? last.get<double>() == 0
                    : last.is_string() && (last.get<std::string>().empty() ||
                                           std::strtod(last.get<std::string>().c_str(), nullptr) == 0);
            if (first)
                showMessage(
                    "Registration Successful",
                    "Welcome to Vexmoor, " + safeName +
                        "!  You can change your avatar in \"Friends & Account\".  Also be sure to introduce "
                        "yourself in the <a href='event:forums'><u>forums</u></a> where you can make "
                        "friends, "
                        "schedule meetups, and chat with the developers.  See you on the battlefield.");
        }
        host_.setAccountContact(textField(r, "emailAddress"),
                                Utils::stringToBool(textField(r, "receiveNews")),
                                Utils::stringToBool(textField(r, "receiveEmailNotifys")));
    }
    host_.replyToScreen("gameOptionsScreen", "loadMapList", r.value("defaultMapList", Json::array()));
    host_.loadMapList(r.value("mapList", Json::array()), platform::intOf(r, "mapSlots", 0));
    // Asked after loadMapList(), which is handed the number of slots from the same reply.
    if (host_.mapSlots() > 0) host_.showMapEditorButtons();
    std::vector<std::string> news;
    if (auto it = r.find("newsItems"); it != r.end() && it->is_array())
        for (const auto& item : *it)
            if (item.is_string()) news.push_back(VX_OutsideText::news(item.get<std::string>()));
    host_.setNewsItems(news);
    // The friends in this reply are the first page and start the list afresh; further pages are
    // requested from there.
    takeFriendsPage(r, 0);
    getRoomList();
    isLoggedIn = true;
}

// Puts each variable on its own line, with names and values escaped for the prompt.
void VX_GameServerClient::roomUpdateNotice(const Json& r) {
    std::string text;
    if (auto it = r.find("roomVars"); it != r.end() && it->is_object())
        for (const auto& [k, v] : it->items())
            text += VX_OutsideText::escape(k) + ": " + VX_OutsideText::escape(varText(v)) + "\r";
    showMessage("Room Variables", text);
}

void VX_GameServerClient::notifyUpdateReply(const Json& r) {
    host_.updateNotifyCounts(r);
}

// With a partner found the game is started from the reply's data. Without one the player waits on
// the finding screen until a "MatchMade" notice comes.
void VX_GameServerClient::matchMakeReply(const Json& r) {
    if (r.value("matched", false)) {
        host_.matchGame(r.value("gId", Json()), textField(r, "cL"));
    } else {
        host_.hidePrompt();
        host_.switchScreen("findingPlayerScreen");
    }
}

void VX_GameServerClient::matchMadeNotice(const Json& r) {
    const int roomId = platform::intOf(r, "rId", -1);
    // A player still waiting on the finding screen is taken in at once. Anyone who has moved on is
    // asked, because joining would end what they are doing.
    if (host_.activeScreenName() == "findingPlayerScreen") {
        joinRoom(roomId, "", false);
        return;
    }
    VX_PromptRequest p;
    p.className = kChoicePrompt;
    p.title = "Opponent Found";
    p.text = "We've found an opponent for your match-making game! What would you like to do?";
    // The room is not joined directly: the id is kept, the present room is left, and the room list
    // that follows makes onRoomListUpdate join the game. The id is captured by value, as the
    // prompt is answered after this function has returned.
    p.choices.emplace_back("Join Now", [this, roomId] {
        joinAsyncGameId = roomId;
        leaveGameRoom();
    });
    p.choices.emplace_back("Play Later", [this] { host_.hidePrompt(); });
    host_.showPrompt(p);
}

void VX_GameServerClient::createGameRecordReply(const Json& r) {
    host_.replyToScreen("gameOptionsScreen", "fireUpGameWithRecordID", r);
}

void VX_GameServerClient::createCustomAsyncReply(const Json&) {
    VX_PromptRequest p;
    p.className = kChoicePrompt;
    p.title = "Invitation Sent";
    p.text =
        "Your game invitation has been sent. The game will begin when all players have accepted the "
        "invitation.";
    p.choices.emplace_back("OK", [this] { host_.gotoMultiplayerGateway(); });
    host_.showPrompt(p);
}

void VX_GameServerClient::gameInviteReply(const Json& r) {
    VX_PromptRequest p;
    p.className = kChoicePrompt;
    // A missing "accept" reads as 0 and so shows the text for a declined invitation.
    if (varInt(r.value("accept", Json(0))) == 1) {
        p.title = "Invitation Accepted";
        p.text =
            "The game will begin when all players have accepted the invitation. We'll notify you when it's "
            "your "
            "turn to play.";
    } else {
        p.title = "Invitation Declined";
        p.text = "This game will appear on record as declined and will not count towards your stats.";
    }
    p.choices.emplace_back("OK", [this] { gotoGameList(); });
    host_.showPrompt(p);
}

void VX_GameServerClient::leaderboardReply(const Json& r) {
    host_.hidePrompt();
    host_.replyToScreen("leaderboardScreen", "getXtResponse", r);
}

// Shows the figures where "loadTo" asks for them. A hero's figures for the leaderboard only close
// the prompt here, and other combinations do nothing.
void VX_GameServerClient::gameStatsReply(const Json& r) {
    const std::string op = textField(r, "op"), loadTo = textField(r, "loadTo");
    if (op == "Player") {
        host_.hidePrompt();
        if (loadTo == "prompt") host_.replyToScreen("VX_PlayerProfilePrompt", "showPlayerStats", r);
    } else if (op == "Hero") {
        if (loadTo == "prompt")
            host_.replyToScreen("VX_PlayerProfilePrompt", "showHeroStats", r);
        else if (loadTo == "leaderboard")
            host_.hidePrompt();
    }
}

// The one-use token of the reply is only passed on to the login, never kept.
void VX_GameServerClient::registrationReply(const Json& r) {
    // The connection was kept open by logUserOut(), so this login normally goes out at once.
    logUserIn(textField(r, "userName"), textField(r, "password"));
}

void VX_GameServerClient::mapReply(const Json& r) {
    host_.hidePrompt();
    host_.replyToScreen("mapEditorScreen", "receiveMapExtResponse", r);
}

void VX_GameServerClient::loadInviteReply(const Json& r) {
    host_.hidePrompt();
    // The data is handed to the screen before the switch to it.
    host_.replyToScreen("gameOptionsScreen", "loadGameData", r);
    host_.switchScreen("gameOptionsScreen");
}

void VX_GameServerClient::loadMapReply(const Json& r) {
    host_.hidePrompt();
    host_.replyToScreen("gameOptionsScreen", "receiveLoadMapExtResponse", r);
}

void VX_GameServerClient::accountChangeReply(const Json& r) {
    host_.hidePrompt();
    host_.replyToScreen("myAccountScreen", "receiveAccountChangeExtResponse", r);
}

void VX_GameServerClient::gameListReply(const Json& r) {
    host_.hidePrompt();
    host_.replyToScreen("gameListScreen", "receiveGameList", r);
}

void VX_GameServerClient::loadGameReply(const Json& r) {
    // A room number means that the game is already open there, so it is joined. Without one, or
    // with -1, the game is loaded from the reply itself.
    const int roomId = varInt(r.value("rId", Json(-1)), -1);
    if (roomId == -1) {
        host_.loadGame(r);
    } else {
        host_.hidePrompt();
        joinRoom(roomId, "", false);
    }
}

void VX_GameServerClient::getFriendsReply(const Json& r) {
    const auto from = r.find("from");
    // A reply without "from" counts as starting at 0, which replaces the list gathered so far.
    takeFriendsPage(r, from != r.end() && from->is_number_integer() ? from->get<std::int64_t>() : 0);
}

// A long friends list comes in pages, the first with the Login reply: each page asks for the next.
void VX_GameServerClient::takeFriendsPage(const Json& r, std::int64_t from) {
    // Adds a page to the gathered list and shows the result at once, so a long list grows on
    // screen. If the first page says 50 comes next, friendsWanted_ becomes 50 and only a page from
    // 50 is added. A reply without a friends array changes nothing.
    const auto page = r.find("friends");
    if (page == r.end() || !page->is_array()) return;
    // A first page may come at any time and starts over, so a page still under way from an earlier
    // fetch is added only if it happens to be the one now wanted.
    if (from == 0) friendsGathered_ = Json::array();
    else if (from != friendsWanted_) return;  // not the page asked for: a later full fetch follows
    for (const auto& f : *page) friendsGathered_.push_back(f);
    host_.updateFriendsList(friendsGathered_);
    const auto next = r.find("friendsNext");
    // Reset before looking for a next page, so that after the last one no further page is
    // accepted.
    friendsWanted_ = -1;
    // The next start has to lie beyond the present one; a server repeating the same number would
    // otherwise be asked without end.
    if (next != r.end() && next->is_number_integer() && next->get<std::int64_t>() > from) {
        friendsWanted_ = next->get<std::int64_t>();
        sendExtensionMessage(EXTENSION, "Get Friends", Json{{"vxId", host_.vxId()}, {"from", friendsWanted_}});
    }
}

// A friend asked for is listed at once: the list is fetched again, as Refresh would.
void VX_GameServerClient::addFriendReply(const Json&) {
    // Leaves out "from", which asks for the list from its beginning.
    sendExtensionMessage(EXTENSION, "Get Friends", Json{{"vxId", host_.vxId()}});
}

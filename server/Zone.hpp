#pragma once

#include "AccountStore.hpp"
#include "CmdChannel.hpp"
#include "ServerClock.hpp"
#include "ServerConfig.hpp"

#include "core/FlatRecord.hpp"

#include <nlohmann/json.hpp>

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vxserver {

using Json = nlohmann::json;
using ConnId = std::uint64_t;
using Clock = ServerClock;

// The zone's side of one connection: where frames go.
class Peer {
public:
    virtual ~Peer() = default;
    // A whole frame (header and payload), shared between the receivers of a broadcast.
    virtual void send(std::shared_ptr<const std::string> frame) = 0;
    // Closes after what was queued has been written.
    virtual void close() = 0;
    // Told when the connection logs in or out (a connection that never logs in is closed).
    virtual void setLoggedIn(bool) {}
};

// The zone "Vexmoor": logins, users, rooms, seats, variables, chat and the
// "cmd" channel. Everything runs on the zone's one thread, in the order the requests
// came (the network threads hand them over parsed); the only work sent elsewhere is
// password checking, whose result comes back through `io`.
class Zone {
public:
    static constexpr const char* kZoneName = "Vexmoor";
    static constexpr const char* kExtensionName = "DEDedodi";
    static constexpr const char* kLobbyRoom = "Main Lobby";
    static constexpr int kMaxSeats = 8;

    // A handler of an object-form extension request, for requests other
    // services add ("Registration", "Game List"...).
    using ExtensionHandler = std::function<void(Zone&, int userId, const Json& params)>;

    Zone(const ServerConfig& config, AccountStore* store, asio::io_context& io, asio::thread_pool* workers);

    ConnId addConnection(std::shared_ptr<Peer> peer, std::string address);
    void removeConnection(ConnId conn);
    // One request: a JSON object whose "t" is a text.
    void handle(ConnId conn, const Json& message);
    // A "cmd" request that relays a readable command text, read and encoded by the network
    // thread that took it: everything that depends on the request alone has been checked there,
    // so that the zone only checks the sender's rights against the room and hands it out.
    struct PreparedCmd {
        CmdTarget target;
        std::vector<platform::FlatRecord> commands;
        std::vector<std::string> types;  // each command's "cT"
        std::string targetText, text;
        std::optional<int> recordId;  // the game record the sender names, when it names one
        std::shared_ptr<const std::string> relayFrame;  // the text as the receivers get it
    };
    // Nothing for any other request, and for a "cmd" request that the zone is to answer with
    // an error or that asks for room summaries: those take the zone's own road.
    static std::unique_ptr<const PreparedCmd> prepareCmd(const Json& message, std::size_t maxCommandLength);
    // `handle` with what the network thread prepared of it (null for nothing).
    void handle(ConnId conn, const Json& message, const PreparedCmd* prepared);
    // A request the zone cannot handle: an error reply, and the connection is closed after
    // too many (`counts`). Frames that cannot be read at all never come here: the session
    // refuses those itself, on its network thread.
    void protocolError(ConnId conn, const std::string& what, const std::string& error, bool counts = true);

    void registerExtension(const std::string& command, ExtensionHandler handler);
    // Operator notice to every logged-in user.
    void sendAdminMessage(const std::string& text);
    // Sends an object-form extension reply to one user.
    void replyObject(int userId, Json data);

    // What request handlers may read of the zone.
    struct UserSummary {
        int id = -1;
        int vxId = 0;
        std::string name;
        std::string address;
    };
    std::optional<UserSummary> userSummary(int userId) const;
    // Runs slow work (password hashing) on a worker and `done` with its result back on the
    // zone's thread. One such job per client at a time and a bounded number in all; false
    // (and an error reply for `cmd`) when refused.
    bool runSlow(int userId, const std::string& cmd, std::function<Json()> work,
                 std::function<void(Zone&, int userId, Json result)> done);
    // Counts a registration from the user's address; false when the address had its hourly share.
    bool takeRegistrationSlot(int userId);
    // A logged-in member's old password is guessed as a login's is: the same count, per account
    // and per address, and the same back-off. The wait before the next check, 0 when none.
    int passwordCheckWaitMs(int userId) const;
    void notePasswordCheck(int userId, bool matched);
    // The user's room now plays this recorded game (its record was just created there).
    void bindRoomToRecord(int userId, int recordId);
    // True when the recorded game really ran on this server: the reporter and every named
    // member sat in the room that played it, and it reached its end or the others left.
    bool gameRanFor(std::int64_t recordId, int reporterUserId, const std::vector<std::int64_t>& memberIds) const;
    int roomOfUser(int userId) const;
    // The room playing a recorded game: its `gId` variable, or the temporary room "Game #" + id.
    int roomOfGame(std::int64_t gameId) const;
    int usersInRoom(const std::string& roomName) const;
    // An object-form notice to the user logged in with that account; false when offline.
    bool pushToAccount(std::int64_t accountId, const Json& data);
    // Writes server-owned user variables (avatar, ratings) of the user logged in with that
    // account and announces the change as any user-variable change; nothing when offline.
    void setAccountVariables(std::int64_t accountId, const Json& vars);

    std::size_t userCount() const { return users_.size(); }
    std::size_t connectionCount() const { return conns_.size(); }
    std::size_t roomCount() const { return rooms_.size(); }

private:
    struct User;
    struct Conn {
        std::shared_ptr<Peer> peer;
        std::string address;
        int userId = -1;
        User* user = nullptr;  // the user of `userId`, kept beside it: every request needs it
        bool loginPending = false;
        std::string pendingLoginName;  // folded name of the check in flight
        int errors = 0;
        bool closed = false;  // closed for its errors: what it sent after them is not handled
        bool slowPending = false;  // a password hash of this client is on a worker
        // A command of this client waits for its turn check: what it sends meanwhile waits
        // here, so that its requests are still answered in the order sent.
        bool turnCheckPending = false;
        std::deque<Json> held;
    };
    struct Room;
    struct User {
        int id = -1;
        ConnId conn = 0;
        // The connection's peer, held by its `Conn`, which outlives the user: a broadcast to a
        // big room reaches each receiver without a look-up.
        Peer* peer = nullptr;
        std::string name;
        int vxId = 0;
        AccountRole role = AccountRole::Member;
        int roomId = -1;
        Room* room = nullptr;  // the room `roomId` names, for a relay without a look-up
        int seat = 0;  // 1 to 8 in a game room, 0 for none
        bool spectator = false;
        std::map<std::string, Json> vars;
        std::deque<Clock::time_point> chatTimes;
        // The user's record as sent to others, kept until its variables change: a big lobby
        // sends it to every newcomer's pages.
        mutable std::string recordText;
    };
    struct Room {
        int id = -1;
        std::string name;
        std::string password;
        bool isGame = false;
        bool isTemp = false;
        bool announce = true;  // user entries and exits are sent, chat is allowed
        int maxUsers = 0;
        int maxSpectators = 0;
        std::vector<int> users;  // in order of arrival
        // The same users' peers, in the same order: a relay reaches each receiver without a look-up.
        std::vector<Peer*> peers;
        std::set<int> userIds;   // the same, by id: pages of a big room's user list follow it
        std::map<std::string, Json> vars;
        std::map<std::string, int> lastSeat;  // by user name, so a returning player gets its seat back
        int pendingHost = -1;  // user named by the host's "mH", allowed to write itself as gameHost
        int recordId = -1;     // the recorded game this room plays; its commands are kept only for it
    };
    // What the server saw of one recorded game's play, for its results.
    struct RecordRun {
        int roomId = -1;
        std::set<int> seatedAccounts;  // members seated in its room while it played
        std::set<int> seatedUsers;     // every user seated, by session
        bool ended = false;            // the room marked the game over
        std::vector<std::string> playerNames;  // the start command's players, in its order
    };
    struct LoginFailures {
        int count = 0;
        int pending = 0;  // checks in flight, counted as failures until they come back
        Clock::time_point last;
    };
    using Handler = void (Zone::*)(ConnId, Conn&, const Json&);

    // Requests.
    void onLogin(ConnId, Conn&, const Json&);
    // True when the room plays, or may now start playing, the given recorded game.
    bool bindRecord(Room& room, const User& user, int recordId);
    void attachRecord(Room& room, int recordId);
    bool isHostOf(const User& user, const Room& room) const;
    bool maySit(const Room& room, const User& user) const;
    void onLogout(ConnId, Conn&, const Json&);
    void onGetRoomList(ConnId, Conn&, const Json&);
    void onJoinRoom(ConnId, Conn&, const Json&);
    void onLeaveRoom(ConnId, Conn&, const Json&);
    void onCreateRoom(ConnId, Conn&, const Json&);
    void onSetRoomVars(ConnId, Conn&, const Json&);
    void onSetUserVars(ConnId, Conn&, const Json&);
    void onPublicMessage(ConnId, Conn&, const Json&);
    void onPrivateMessage(ConnId, Conn&, const Json&);
    void onModeratorMessage(ConnId, Conn&, const Json&);
    void onAdminMessage(ConnId, Conn&, const Json&);
    void onExtension(ConnId, Conn&, const Json&);
    void onBecomePlayer(ConnId, Conn&, const Json&);
    void onBecomeSpectator(ConnId, Conn&, const Json&);
    void onGetRoomUsers(ConnId, Conn&, const Json&);

    // Login.
    void finishMemberLogin(ConnId conn, std::optional<Account> account);
    void completeLogin(ConnId conn, const std::string& name, int vxId, AccountRole role, const Json& extraVars,
                       const Json& replyFields);
    void dropUser(User& user);
    void failLogin(Conn& conn, const std::string& error, bool countsAsFailure);
    int loginWaitMs(const std::string& key) const;
    void countLoginFailure(const std::string& key);
    void endLoginCheck(Conn& conn);

    // Rooms and seats.
    Room& createRoomRecord(const std::string& name, bool isGame, bool isTemp, bool announce, int maxUsers,
                           int maxSpectators);
    void joinRoom(User& user, Room& room, bool spectator);
    void leaveRoom(User& user);
    void removeRoom(int roomId);
    int freeSeat(const Room& room, const std::string& userName) const;
    bool seatHeldByUser(const Room& room, int seat) const;
    void electHost(Room& room, std::vector<std::string>& changed);
    std::string joinRefusal(const User& user, const Room& room, const std::string& password, bool spectator) const;
    int spectatorCount(const Room& room) const;

    // Variables.
    // `claimsHost`: the same write takes the host over for the writer, so its other
    // variables are judged as the host's.
    bool roomVarAllowed(const User& user, Room& room, const std::string& name, const Json& value,
                        bool claimsHost = false);
    void setRoomVarsAndAnnounce(Room& room, const std::vector<std::pair<std::string, Json>>& vars);
    void announceRoomVars(const Room& room, const std::vector<std::string>& changed);
    void announceUserVars(const User& user, const std::vector<std::string>& changed);

    // "cmd" channel.
    void onCmd(User& user, const Json& params);
    // A prepared relay, from the checks that need the zone on.
    void onPreparedCmd(User& user, const PreparedCmd& cmd);
    // What every readable command text of a game room goes through: the sender's rights to each
    // command, the game's record, then the relay. `frame` is made here when null.
    void relayCmd(User& user, Room& room, const CmdTarget& target, const std::vector<platform::FlatRecord>& commands,
                  const std::vector<std::string>& types, const std::string& targetText, const std::string& text,
                  std::optional<int> recordId, std::shared_ptr<const std::string> frame);
    // The refusal of one command of a game room (of type `type`), or empty when the sender may send it.
    std::string commandRefusal(const User& user, const Room& room, const platform::FlatRecord& command,
                               const std::string& type) const;
    // Delivers a command text to the users its target names and follows its lobby commands.
    void deliverCommand(User& user, Room& room, const std::string& targetText, const std::string& text);
    void deliverCommand(User& user, Room& room, const CmdTarget& target, const std::vector<platform::FlatRecord>& commands,
                        const std::vector<std::string>& types, const std::shared_ptr<const std::string>& frame);
    // An asynchronous game's command waits for the rules to say whose turn it is; the game's
    // commands are checked one after another, on a worker, and kept and delivered in order.
    void queueTurnCheck(const User& user, const Room& room, int recordId, const std::string& targetText,
                        const std::string& text);
    void startTurnCheck(int recordId);
    void finishTurnCheck(int recordId, const std::string& refusal);
    // What the server does itself on a relayed lobby command (boot, ban, host hand-over).
    void followLobbyCommand(const User& user, Room& room, const platform::FlatRecord& command, const std::string& type);
    void noteSeated(Room& room, const User& user);
    void sendSummaries(User& user, const std::vector<int>& roomIds, bool toOthers, bool toLobby,
                       const std::vector<int>& userIds);
    std::string summaryRecord(const Room& room, char pairSep, char keySep) const;
    void pushSummaryToLobby(const Room& room);

    // Output.
    Json roomInfo(const Room& room, bool withUsers) const;
    Json userInfo(const User& user) const;
    // `userInfo` as JSON text, from the user's kept record.
    const std::string& userRecordText(const User& user) const;
    // The user's variables changed: its kept record goes.
    static void varsChanged(User& user) { user.recordText.clear(); }
    // A page of a room's users with ids above `after`, as a "roomUsers" frame.
    std::shared_ptr<const std::string> roomUsersPage(const Room& room, int after) const;
    void sendFrame(const User& user, const std::shared_ptr<const std::string>& frame);
    void send(const User& user, const Json& message);
    void sendConn(Conn& conn, const Json& message);
    void sendToRoom(const Room& room, const Json& message, int exceptUserId = -1);
    void sendToZone(const Json& message);
    // A game room added or removed, to every user who is not in a game room.
    void sendRoomListChange(const Json& message);
    void replyError(Conn& conn, const std::string& cmd, const std::string& error);
    void replyCmdError(const User& user, const std::string& error);
    bool chatAllowed(User& user);

    User* userOf(Conn& conn);
    User* findUser(int userId);
    Room* findRoom(int roomId);
    Room* findRoomByName(const std::string& name);

    const ServerConfig& config_;
    AccountStore* store_;
    asio::io_context& io_;
    asio::thread_pool* workers_;
    std::unordered_map<std::string, Handler> handlers_;
    std::unordered_map<std::string, ExtensionHandler> extensions_;
    std::unordered_map<ConnId, Conn> conns_;
    std::unordered_map<int, User> users_;
    std::map<int, Room> rooms_;
    std::unordered_map<std::string, int> roomIdsByName_;  // lower-cased name -> room id
    // Users in no room or in a room that is not a game: they are told of rooms added and
    // removed; the players in games, most users of a busy server, are not.
    std::unordered_set<int> followingRoomList_;
    std::unordered_map<int, int> onlineAccounts_;  // account id -> user id
    std::unordered_map<std::string, int> namesOnline_;  // lower-cased name -> users of that name
    std::unordered_map<std::string, LoginFailures> loginFailures_;  // "a:" + address, "u:" + folded name
    std::unordered_map<std::string, std::deque<Clock::time_point>> registrations_;  // by address
    std::unordered_map<int, RecordRun> runs_;  // by record id
    struct PendingTurn {
        ConnId conn = 0;
        int userId = -1;
        int roomId = -1;
        std::string targetText, text;
    };
    std::unordered_map<int, std::deque<PendingTurn>> turnChecks_;  // by record id, the first in check
    int slowPending_ = 0;
    ConnId nextConn_ = 1;
    int nextUserId = 1;
    int nextRoomId = 1;
    int nextGuest_ = 1;
    int gameRooms_ = 0;
    int lobbyRoomId_ = -1;
};

}  // namespace vxserver

#pragma once

#include "platform/core/FrameClock.hpp"
#include "platform/net/ServerTypes.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// The events a room-server client reports, one handler each.
enum class ServerEventType {
    Connection,           // success flag
    ConnectionLost,
    Logout,
    RoomListUpdate,       // rooms
    JoinRoom,             // room (with its users)
    JoinRoomError,        // error
    UserEnterRoom,        // roomId, user
    UserLeaveRoom,        // roomId, user (id and name)
    UserVariablesUpdate,  // user, changed
    PublicMessage,        // text, user (sender), roomId
    PrivateMessage,       // text, user (sender)
    RoomAdded,            // room
    RoomDeleted,          // roomId
    CreateRoomError,      // error
    PlayerSwitched,       // success flag: result of becomeSpectator
    SpectatorSwitched,    // success flag: result of becomePlayer
    RoomVariablesUpdate,  // room (all variables), changed
    ExtensionResponse,    // stringForm, object or strings
    AdminMessage,         // text
    ModeratorMessage,     // text, user (sender)
    RoomUsersPage,        // roomId, room.users: users of a big room not yet known, after its join
    Count
};

struct ServerEvent {
    ServerEventType type = ServerEventType::Connection;
    bool success = false;
    std::string error;
    std::string text;
    int roomId = -1;
    UserRecord user;
    RoomRecord room;
    std::vector<RoomRecord> rooms;
    std::vector<std::string> changed;
    bool stringForm = false;
    nlohmann::json object;             // object-form extension reply: has "cmd" and "error"
    std::vector<std::string> strings;  // string-form extension reply
};

// Client of the Vexmoor game server. Requests may be made from the main thread
// at any time; the network runs on a thread of its own, and every event is
// handed to the program on the main thread by dispatchEvents(), one at a time,
// in the order the server sent them (the Events phase of the frame clock calls
// it once attached).
class ServerClient {
public:
    using Handler = std::function<void(const ServerEvent&)>;

    struct Settings {
        bool useTls = false;
        std::string caFile;  // extra trusted certificates (PEM); the system's are trusted too
        std::size_t maxFrameBytes = 16 * 1024 * 1024;  // larger frames are skipped unread
        int connectTimeoutMs = 10'000;
        // What the client keeps of what a server sends, whatever the server sends: the
        // rooms it knows (a server holds a few thousand), and the bytes of one chat line (a
        // server cuts lines at a few hundred characters).
        std::size_t maxRooms = 10'000;
        std::size_t maxChatBytes = 8 * 1024;
    };

    ServerClient();
    explicit ServerClient(Settings settings);
    ~ServerClient();
    ServerClient(const ServerClient&) = delete;
    ServerClient& operator=(const ServerClient&) = delete;

    void on(ServerEventType type, Handler handler);
    // Hands queued events to their handlers; returns how many.
    std::size_t dispatchEvents();
    void attachToFrameClock(FrameClock& clock);
    void detachFromFrameClock();

    // Connection. A connect while connected or connecting is ignored. Without the
    // flag the settings' `useTls` decides.
    void connect(const std::string& host, std::uint16_t port);
    void connect(const std::string& host, std::uint16_t port, bool useTls);
    void disconnect();
    bool isConnected() const { return connected_; }

    void login(const std::string& zone, const std::string& name, const std::string& password);
    void logout();
    void getRoomList();
    void joinRoom(int roomId, const std::string& password = "", bool spectator = false);
    void joinRoom(const std::string& roomName, const std::string& password = "", bool spectator = false);
    void leaveRoom(int roomId);
    void createRoom(const RoomSettings& settings);
    void setRoomVariables(const ServerVariableList& vars, int roomId = -1);
    void setUserVariables(const ServerVariableList& vars);
    void sendPublicMessage(const std::string& text);
    void sendPrivateMessage(const std::string& text, int userId);
    // Moderator and administrator notices, for accounts with those roles;
    // `toZone` reaches every user, otherwise the own room.
    void sendModeratorMessage(const std::string& text, bool toZone);
    void sendAdminMessage(const std::string& text, bool toZone);
    void sendExtensionMessage(const std::string& extension, const std::string& command,
                              const nlohmann::json& params);
    void sendExtensionMessage(const std::string& extension, const std::string& command,
                              const std::vector<std::string>& params);
    void becomePlayer();
    void becomeSpectator();

    // State as of the events dispatched so far.
    int myUserId() const { return myUserId_; }
    int activeRoomId() const { return activeRoomId_; }
    const RoomRecord* getActiveRoom() const;
    const RoomRecord* getRoom(int roomId) const;
    std::vector<const RoomRecord*> roomList() const;

    // Sends raw bytes, for tests of the server's handling of bad input.
    void sendRawBytesForTests(std::string bytes);
    // Takes a frame's payload as if the server had sent it (tests and fuzzing); the events
    // come with the next dispatchEvents().
    void receivePayloadForTests(const std::string& payload);

    // A payload as the client reads it: nothing when it is no JSON object with a text "t",
    // or nests deeper than the server itself reads.
    static std::optional<nlohmann::json> readMessage(const std::string& payload);

private:
    struct Net;
    struct Incoming {
        enum class Kind { Connected, ConnectFailed, Lost, Message } kind;
        nlohmann::json message;
    };

    void sendMessage(const nlohmann::json& message);
    void push(Incoming incoming);
    bool toEvent(const Incoming& incoming, ServerEvent& event);
    void applyMessage(const nlohmann::json& message, ServerEvent& event);
    void clearState();

    Settings settings_;
    std::unique_ptr<Net> net_;
    std::mutex queueMutex_;
    std::vector<Incoming> queue_;
    std::array<Handler, static_cast<std::size_t>(ServerEventType::Count)> handlers_;
    FrameClock* clock_ = nullptr;
    FrameClock::ListenerId listener_ = 0;

    bool connected_ = false;
    int myUserId_ = -1;
    int loginsPending_ = 0;  // logins sent and not answered
    int activeRoomId_ = -1;
    std::map<int, RoomRecord> rooms_;
};

}  // namespace platform

#pragma once

#include "platform/core/Timer.hpp"
#include "platform/net/ServerClient.hpp"
#include "vx/services/VX_ServerServices.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class VX_MultiuserHost;
class VX_RoomApi;

// The program's one connection to the game server: host list and zone, login,
// keep-alive, the room events and what they change on screen, the "cmd" channel,
// the host room variables and the dispatcher of the server extension's replies.
// It is the battle's server (VX_ServerApi) as well.
class VX_GameServerClient : public platform::ServerClient, public VX_ServerApi {
public:
    static constexpr const char* EXTENSION = "DEDedodi";
    static constexpr std::int64_t KEEP_ALIVE_MS = 30'000;
    static constexpr std::uint16_t DEFAULT_PORT = 9339;

    explicit VX_GameServerClient(VX_MultiuserHost& host, Settings settings = {});
    ~VX_GameServerClient() override;

    // ---- Fields of the connection ----
    std::vector<std::string> ips{"127.0.0.1"};  // tried in turn
    int ipIndex = 0;
    std::uint16_t portNumber = DEFAULT_PORT;
    std::string zone = "Vexmoor";
    platform::Timer timeOutTimer;
    std::optional<platform::UserRecord> myUserObject;
    bool isLoggedIn = false;
    bool disconnectOnPurpose = false;
    bool tryingToConnect = false;
    VX_RoomApi* activeRoom = nullptr;
    bool hasRoomList = false;
    int joinAsyncGameId = -1;

    // Plain TCP only to a loopback address written as such; every other host speaks TLS.
    static bool needsTls(const std::string& host);

    // ---- Connection and login ----
    void openConnection();
    void disconnect();
    void logUserIn(const std::string& name, const std::string& password = "");
    void logUserOut();
    // Out of the zone with the connection kept open (the way to the registration form).
    void leaveZone();
    void leaveGameRoom() override;
    void gotoGameList();

    // ---- Room traffic ----
    void setUserVariables(const platform::ServerVariableList& vars);
    bool isUserInRoom(const std::string& name) const;
    int getUserIdByName(const std::string& name) const;
    // The gateway room is "Access" behind the hub: its users are not shown.
    bool isFakeLimboRoom() const;
    int myPlayerIndex() const;
    void setMyPlayerIndex(int index);

    // ---- Command channel and host variables ----
    void sendCmd(const std::string& text, int recordId = -1) override;
    void sendCmdToGroup(const std::string& text, const std::vector<int>& userIds) override;
    void sendRoomVars(const std::string& requestText, const std::vector<std::string>& targets);
    void sendGameHostVariables() override;
    // "Make Game Host": from here on this client takes itself for a player, even for room
    // updates that still name it host because the server sent them before the one named took
    // over, until an update names another host, or the one named leaves the room without
    // taking it (the server then keeps this client as host).
    void handOverGameHost(int userId);
    // The lobby wrote the room's "gameStatus" 1 and asked for the game's record: until the
    // answer comes the host's variables keep the room started.
    void noteGameStarting() { startingGame_ = true; }
    bool handingOverGameHost() const override;
    // The room summary request for these room ids, "cT=rV~rIds=...".
    static std::string roomSummaryRequest(const std::vector<int>& roomIds);
    // The most rooms the server summarises in one answer.
    static constexpr std::size_t kSummariesPerRequest = 500;
    // Asks this client the summaries of those game rooms.
    void requestSummaries(const std::vector<int>& gameRooms);

    // ---- Requests and replies ----
    // Object-form requests are remembered by name until their reply; `wait` marks one
    // that a waiting prompt stands for.
    using platform::ServerClient::sendExtensionMessage;
    void sendExtensionMessage(const std::string& extension, const std::string& command,
                              const nlohmann::json& params);
    // The waiting prompt was closed: replies to the requests it stood for are dropped.
    void abandonPendingRequests();
    int pendingRequests(const std::string& command) const;

    // ---- The battle's view (VX_ServerApi) ----
    bool isConnected() const override { return platform::ServerClient::isConnected(); }
    std::string myName() const override { return myName_; }
    int myUserId() const override { return platform::ServerClient::myUserId(); }
    bool isSpectator() const override { return myPlayerIndex() == -1; }
    int activeRoomId() const override { return platform::ServerClient::activeRoomId(); }
    // In-game chat goes to the room like every public message.
    void sendPublicMessage(const std::string& text) override { platform::ServerClient::sendPublicMessage(text); }
    using platform::ServerClient::setRoomVariables;
    void setRoomVariables(const std::vector<std::pair<std::string, std::string>>& vars, int roomId) override;
    void sendExtensionMessage(const std::string& extension, const std::string& name,
                              const nlohmann::json& params, const std::string& format) override;

    // ---- Handlers of the platform's events (bound by the constructor) ----
    void onConnection(const platform::ServerEvent& e);
    void onConnectionLost(const platform::ServerEvent& e);
    void onLogout(const platform::ServerEvent& e);
    void onRoomListUpdate(const platform::ServerEvent& e);
    void onJoinRoom(const platform::ServerEvent& e);
    void onJoinRoomError(const platform::ServerEvent& e);
    void onUserEnterRoom(const platform::ServerEvent& e);
    void onRoomUsersPage(const platform::ServerEvent& e);
    void onUserLeaveRoom(const platform::ServerEvent& e);
    void onUserVariablesUpdate(const platform::ServerEvent& e);
    void onPublicMessage(const platform::ServerEvent& e);
    void onPrivateMessage(const platform::ServerEvent& e);
    void onRoomAdded(const platform::ServerEvent& e);
    void onRoomDeleted(const platform::ServerEvent& e);
    void onCreateRoomError(const platform::ServerEvent& e);
    void onPlayerSwitchedHandler(const platform::ServerEvent& e);
    void onSpectatorSwitched(const platform::ServerEvent& e);
    void onRoomVariablesUpdate(const platform::ServerEvent& e);
    void onExtensionResponse(const platform::ServerEvent& e);
    void onAdminMessage(const platform::ServerEvent& e);
    void onModeratorMessage(const platform::ServerEvent& e);

private:
    // The room whose game list the rooms added and removed change.
    VX_RoomApi* roomOfGameList();
    struct Pending {
        int outstanding = 0;
        bool wanted = true;
    };
    using Route = void (VX_GameServerClient::*)(const nlohmann::json&);
    struct RouteEntry {
        Route route;
        bool waited;  // a waiting prompt stands for the request
    };
    static const std::map<std::string, RouteEntry>& routes();

    void keepAlive();
    // The server closes a connection that has not logged in for a while. A person still on
    // the access screen's forms loses nothing by it: the connection is opened again when the
    // form is sent, and the login waits for it.
    bool quietLossOnForms() const;
    struct Login {
        std::string name, password;
    };
    std::optional<Login> loginAfterConnect_;
    void expectReply(const std::string& command);
    // False for a reply to no request, or to one that a newer request or the player
    // gave up; such replies are traced and dropped.
    bool takeReply(const std::string& command);
    void showMessage(const std::string& title, const std::string& html);
    void handleStringReply(const std::vector<std::string>& data);
    void handleObjectReply(const nlohmann::json& reply);
    std::vector<std::string> occupiedSlots(const platform::RoomRecord& room, int maxUsers);
    void updateSeats(const platform::RoomRecord& room, const std::vector<std::string>& changed,
                     std::optional<std::vector<std::string>>& occupied);
    void updateGameHost(const platform::RoomRecord& room, const std::vector<std::string>& changed,
                        const std::optional<std::vector<std::string>>& occupied);
    bool isGameHost(const platform::RoomRecord& room) const;
    // Ends a hand-over that the room's update settles: another host named, or the one named gone.
    void settleHandOver(const platform::RoomRecord& room);

    // Routes of object replies.
    void loginReply(const nlohmann::json& r);
    void roomUpdateNotice(const nlohmann::json& r);
    void notifyUpdateReply(const nlohmann::json& r);
    void matchMakeReply(const nlohmann::json& r);
    void matchMadeNotice(const nlohmann::json& r);
    void createGameRecordReply(const nlohmann::json& r);
    void createCustomAsyncReply(const nlohmann::json& r);
    void gameInviteReply(const nlohmann::json& r);
    void leaderboardReply(const nlohmann::json& r);
    void gameStatsReply(const nlohmann::json& r);
    void registrationReply(const nlohmann::json& r);
    void mapReply(const nlohmann::json& r);
    void loadInviteReply(const nlohmann::json& r);
    void loadMapReply(const nlohmann::json& r);
    void accountChangeReply(const nlohmann::json& r);
    void gameListReply(const nlohmann::json& r);
    void loadGameReply(const nlohmann::json& r);
    void getFriendsReply(const nlohmann::json& r);
    void takeFriendsPage(const nlohmann::json& r, std::int64_t from);
    void addFriendReply(const nlohmann::json& r);

    VX_MultiuserHost& host_;
    std::string myName_;
    bool connecting_ = false;
    std::map<std::string, Pending> pending_;
    // "MatchMake" requests taking a place in a waiting game, not yet answered.
    int matchTakes_ = 0;
    // The user this host handed the game to, until that is settled; -1 for none.
    int handOverTo_ = -1;
    nlohmann::json friendsGathered_ = nlohmann::json::array();  // the pages of the friends list so far
    std::int64_t friendsWanted_ = -1;  // the page asked for, or -1
    bool startingGame_ = false;
};

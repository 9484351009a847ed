#pragma once

#include "shell/multiuser/VX_MultiuserHost.hpp"
#include "shell/multiuser/VX_RoomSummary.hpp"

#include <optional>

#include <map>
#include <memory>
#include <string>

class VX_Main;
class VX_Screen;
class VX_GameServerClient;
class VX_ConnectScreen;
class VX_MultiplayerAccessScreen;
class VX_MultiplayerMenuScreen;
class VX_ChatLobby;
class VX_GameLobby;
class VX_MapEditorScreen;
class VX_MyAccountScreen;
namespace platform {
class ItemList;
}

// The multiplayer part of the main controller: it makes the one game-server client
// (handed to the controller as its server), the connect, access, hub and lobby screens,
// and answers what the client asks of the controller.
class VX_MultiuserMain : public VX_MultiuserHost {
public:
    explicit VX_MultiuserMain(VX_Main& main);
    ~VX_MultiuserMain() override;

    VX_GameServerClient& client() { return *client_; }
    void createScreens();
    // Makes the first of its screens that is missing; false when none is.
    bool createNextScreen();
    // The start of a battle lets the connect, access and map-editor screens go (and the
    // held previous screen when it is one of them); createScreens makes them again.
    void releaseScreensForBattle();
    // The screen of that controller field name, or null.
    std::shared_ptr<VX_Screen> screenNamed(const std::string& field) const;
    static const std::vector<std::string>& screenFields();

    std::shared_ptr<VX_ConnectScreen> connectScreen;
    std::shared_ptr<VX_MultiplayerAccessScreen> multiplayerAccessScreen;
    std::shared_ptr<VX_MultiplayerMenuScreen> multiplayerMenuScreen;
    std::shared_ptr<VX_ChatLobby> chatRoomScreen;
    std::shared_ptr<VX_GameLobby> gameOptionsScreen;
    std::shared_ptr<VX_MapEditorScreen> mapEditorScreen;
    // The account's stored maps, from the login reply; the map editor changes it in place.
    std::shared_ptr<platform::ItemList> customMapsProvider;

    // The latest summary of a listed game room, kept by the chat lobby's rows.
    std::optional<RoomSummary> summaryOf(int roomId) const;
    void keepSummary(const RoomSummary& summary) { summaries_[summary.roomId] = summary; }

    // Notice counts of the hub's badges ("Notify Update").
    int numActiveGames = 0, numFriendInvites = 0, numChatUsers = 0;
    std::string emailAddress;
    bool receiveNews = true, receiveEmailNotifys = true;

    // ---- VX_MultiuserHost ----
    void switchScreen(const std::string& screenName) override;
    std::string activeScreenName() const override;
    void gotoMultiplayerGateway() override;
    void connectionFailed() override;
    VX_RoomApi* chatRoom() override;
    VX_GameLobbyApi* gameLobby() override;
    void replyToScreen(const std::string& screenName, const std::string& handler,
                       const nlohmann::json& reply) override;
    // Opens the web page named by its role ("forums", "guide", "mapEditorHelp", "eula") in the
    // desktop's browser, as the title's links do.
    void openWebPage(const std::string& role) override;
    static const std::map<std::string, std::string>& webPages();
    bool loadingAsyncGame() const override;
    void loadAsyncGame() override;
    // A "Load Game" reply for a game no room holds: kept by the controller, then opened in a
    // temporary room of its own, hosted by this client.
    void loadGame(const nlohmann::json& reply) override;
    void matchGame(const nlohmann::json& gId, const std::string& commandList) override;
    void showPrompt(const VX_PromptRequest& request) override;
    void hidePrompt() override;
    std::string gatewayRoom() const override { return gatewayRoom_; }
    void setGatewayRoom(const std::string& room) override { gatewayRoom_ = room; }
    int gameStatus() const override;
    void endGame() override;
    VX_Engine* engine() override;
    void receiveMessage(const std::string& html, const std::string& type,
                        const std::string& senderHtml) override;
    void addToCommandQue(const std::string& text) override;
    void sendCommandList(int userId) override;
    void setDefaultAccountProperties(const std::string& name) override;
    std::int64_t vxId() const override { return vxId_; }
    void setVxId(std::int64_t id) override { vxId_ = id; }
    void setHeroesList(const nlohmann::json& list) override;
    void setAccountContact(const std::string& email, bool news, bool notifys) override;
    void loadMapList(const nlohmann::json& maps, int slots) override;
    int mapSlots() const override { return mapSlots_; }
    void setNewsItems(const std::vector<std::string>& html) override;
    void updateNotifyCounts(const nlohmann::json& reply) override;
    std::string appVersion() const override;
    std::string minCompatibleVersion() const override;
    unsigned portalId() const override;

    // ---- accounts (VX_MultiuserAccounts.cpp) ----
    bool isRegistering() const override { return registering_; }
    // Clearing it also forgets the registration record, which holds the password's digest.
    void setRegistering(bool on) override;
    nlohmann::json registrationRecord() const override { return registration_; }
    // A valid registration form: its record waits for the room "Registration".
    void startRegistration(nlohmann::json request);
    // The "register" link: out of the zone with the connection kept, to the registration form.
    void showRegistration();
    void updateFriendsList(const nlohmann::json& friends) override;
    // The friends of the last "Login" or "Get Friends" reply.
    nlohmann::json friendsList = nlohmann::json::array();
    std::shared_ptr<VX_MyAccountScreen> myAccountScreen() const;
    // The profile prompt of a user of the active room, by name: a guest's at once, a member's
    // after the server's "Game Stats" reply.
    void viewProfile(const std::string& userName);
    // Asks for a member's statistics under the waiting prompt.
    void requestPlayerStats(std::int64_t vxId);

private:
    void installAccountScreens();
    // Account replies for the account screen and the profile prompt; false for others.
    bool accountReply(const std::string& screenName, const std::string& handler, const nlohmann::json& reply);
    bool registering_ = false;
    nlohmann::json registration_ = nlohmann::json::object();

    VX_Main& main_;
    VX_GameServerClient* client_ = nullptr;  // owned by the controller as its server
    std::string gatewayRoom_ = "Access";
    std::int64_t vxId_ = 0;
    int mapSlots_ = 0;
    std::map<int, RoomSummary> summaries_;
};

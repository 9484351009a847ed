#pragma once

#include "vx/services/VX_MainServices.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

class VX_Engine;
class VX_RoomApi;
class VX_GameLobbyApi;

// What the game-server client uses of the main controller: screens, prompts,
// the command router, the account fields a login fills and the screens that
// take server replies. The defaults do nothing and keep no state.
class VX_MultiuserHost {
public:
    virtual ~VX_MultiuserHost() = default;

    // Screens, by the controller's field names ("connectScreen", "multiplayerAccessScreen",
    // "launchScreen", "gameScreen", "gameOptionsScreen", "findingPlayerScreen",
    // "gameListScreen", and "previousScreen" for the screen a game was started from).
    virtual void switchScreen(const std::string& /*screenName*/) {}
    virtual std::string activeScreenName() const { return ""; }
    virtual void gotoMultiplayerGateway() {}
    // The connect screen's could-not-connect state.
    virtual void connectionFailed() {}
    virtual VX_RoomApi* chatRoom() { return nullptr; }
    virtual VX_GameLobbyApi* gameLobby() { return nullptr; }
    // A server reply for a screen or prompt of that field or class name; nothing when it
    // does not exist ("leaderboardScreen" with "getXtResponse", ...).
    virtual void replyToScreen(const std::string& /*screenName*/, const std::string& /*handler*/,
                               const nlohmann::json& /*reply*/) {}
    virtual void openWebPage(const std::string& /*role*/) {}

    // Prompts.
    virtual void showPrompt(const VX_PromptRequest&) {}
    virtual void hidePrompt() {}

    // Roads and state of the controller.
    virtual std::string gatewayRoom() const { return "Access"; }
    virtual void setGatewayRoom(const std::string&) {}
    virtual bool isRegistering() const { return false; }
    virtual void setRegistering(bool) {}
    // The registration form's record, sent on joining "Registration".
    virtual nlohmann::json registrationRecord() const { return nlohmann::json::object(); }
    virtual bool loadingAsyncGame() const { return false; }
    virtual void loadAsyncGame() {}
    virtual void loadGame(const nlohmann::json& /*gameRecordReply*/) {}
    virtual void matchGame(const nlohmann::json& /*gId*/, const std::string& /*commandList*/) {}
    virtual int gameStatus() const { return 0; }
    virtual void endGame() {}
    virtual VX_Engine* engine() { return nullptr; }
    virtual void sendCommandList(int /*userId*/) {}
    // Chat lines as HTML: "public", "private", "admin", "moderator", "system".
    virtual void receiveMessage(const std::string& /*html*/, const std::string& /*type*/,
                                const std::string& /*senderHtml*/) {}
    // The router of every command text another client sent.
    virtual void addToCommandQue(const std::string& /*text*/) {}

    // The account, as a "Login" reply fills it.
    virtual void setDefaultAccountProperties(const std::string& /*name*/) {}
    virtual std::int64_t vxId() const { return 0; }
    virtual void setVxId(std::int64_t) {}
    virtual void setHeroesList(const nlohmann::json&) {}
    virtual void setAccountContact(const std::string& /*emailAddress*/, bool /*receiveNews*/,
                                   bool /*receiveEmailNotifys*/) {}
    virtual void loadMapList(const nlohmann::json& /*maps*/, int /*slots*/) {}
    virtual int mapSlots() const { return 0; }
    virtual void showMapEditorButtons() {}
    virtual void setNewsItems(const std::vector<std::string>& /*html*/) {}
    virtual void updateFriendsList(const nlohmann::json&) {}
    virtual void updateNotifyCounts(const nlohmann::json&) {}

    // Build settings.
    virtual std::string appVersion() const { return "1.8.7"; }
    virtual std::string minCompatibleVersion() const { return "1.8.0"; }
    virtual unsigned portalId() const { return 3; }
};

#pragma once

#include "shell/screens/VX_Screen.hpp"
#include "vx/main/multiuser/VX_RoomApi.hpp"

#include <memory>
#include <string>
#include <vector>

class VX_TouchButton;
namespace platform {
class TextField;
}

// Where a joined game room lands until the game lobby is built: the room's name, its
// host, who is in it and the chat, and the way back out.
class VX_GameLobbyPlaceholder : public VX_Screen, public VX_GameLobbyApi {
public:
    VX_GameLobbyPlaceholder();
    void enterRoom(const std::string& name, int id) override;
    void clearUsersList() override;
    void addUser(const std::string& name, int id, const platform::ServerVariables& vars) override;
    void removeUser(int id) override;
    void sortUsers() override;
    void setGameHostName(const std::string& name) override;
    std::string firstUserName() const override;
    void appendChatLine(const std::string& html);
    void destruct() override;

    std::shared_ptr<platform::TextField> header, users, chat;
    std::shared_ptr<VX_TouchButton> leaveButton;
    std::string roomName, hostName;

private:
    void showUsers();
    std::vector<std::pair<std::string, int>> users_;
    std::vector<std::string> lines_;
};

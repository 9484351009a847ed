#pragma once

#include "shell/screens/VX_Room.hpp"
#include "vx/main/multiuser/VX_RoomSummary.hpp"

#include <memory>
#include <string>
#include <vector>

class VX_TouchButton;
namespace platform {
class TextField;
}

// The chat lobby, the screen of "Main Lobby": the own name and record, the news, the
// game rooms with their status lines, the users in the room, and the chat.
class VX_ChatLobby : public VX_Room {
public:
    VX_ChatLobby();
    void transitionIn(bool animate = true) override;
    void enterRoom(const std::string& name, int id) override;
    void updateUserVars(const platform::UserRecord& user) override;
    void receiveRoomUpdates(const FlatRecord& command);
    void receiveRoomUpdate(const FlatRecord& summary);
    void setNewsItems(const std::vector<std::string>& html);
    void nextNewsItem();
    void logOut();
    void destruct() override;

    std::shared_ptr<Zeph_TouchList> userList_lb, roomList_lb;
    std::shared_ptr<VX_ChatPane> myChatPane;
    std::shared_ptr<platform::TextField> userListLabel, roomListLabel, chatRoomLabel, playerInfo, newsHeader,
        newsText;
    std::shared_ptr<VX_TouchButton> logOutButton, nextNewsButton, mapEditorButton;

protected:
    void userSelected(int index) override;

private:
    void updateCounts();
    void fillHeader();
    std::vector<std::string> news_;
    int newsIndex_ = 0;
    platform::EventListenerId enterListener_ = 0;
};

#pragma once

#include "platform/display/Shape.hpp"
#include "shell/screens/VX_Room.hpp"
#include "shell/multiuser/VX_RoomSummary.hpp"
#include "shell/screens/chatLobbyAssets/VX_ChatLobbyLayout.hpp"

#include <memory>
#include <string>
#include <vector>

class VX_TouchButton;
class VX_PlayerInfo;
class VX_VexmoorLogo2;
namespace platform {
class TextField;
}

// The chat lobby, the screen of "Main Lobby": the own avatar, name and record, the news,
// the game rooms with their status lines, the users in the room, and the chat. It lays
// itself out for the stage and the screen's DPI: both lists beside the chat on a wide
// screen, one list at a time with two toggle buttons on a narrow one.
class VX_ChatLobby : public VX_Room {
public:
    VX_ChatLobby();
    void transitionIn(bool animate = true) override;
    void resizeScreen() override;
    bool laysItselfOut() const override { return true; }
    void enterRoom(const std::string& name, int id) override;
    void updateUserVars(const platform::UserRecord& user) override;
    void receiveRoomUpdates(const FlatRecord& command);
    void receiveRoomUpdate(const FlatRecord& summary);
    void setNewsItems(const std::vector<std::string>& html);
    void nextNewsItem();
    void logOut();
    // The narrow layout's two toggle buttons.
    void showUserList();
    void showRoomList();
    void destruct() override;

    std::shared_ptr<Zeph_TouchList> userList_lb, roomList_lb;
    std::shared_ptr<VX_ChatPane> myChatPane;
    std::shared_ptr<platform::TextField> userListLabel, roomListLabel, chatRoomLabel, newsHeader, newsText;
    std::shared_ptr<VX_PlayerInfo> playerInfo;
    std::shared_ptr<VX_TouchButton> logOutButton, menuButton, myAccountButton, gameListButton, leaderboardButton,
        mapEditorButton, nextNewsButton, usersButton, gamesButton;
    std::shared_ptr<platform::Shape> infoBand, separatorBar, labelBand;
    std::shared_ptr<VX_VexmoorLogo2> vexmoorLogo;
    // "Users" or "Rooms": the list the narrow layout shows.
    std::string listShowing = "Users";
    VX_ChatLobbyLayout layout;

protected:
    void userSelected(int index) override;

private:
    void updateCounts();
    void fillHeader();
    void placeLists();
    void placeLogo(int stageWidth, double navWidth);
    std::vector<std::string> news_;
    int newsIndex_ = 0;
    platform::EventListenerId enterListener_ = 0, addedListener_ = 0;
};

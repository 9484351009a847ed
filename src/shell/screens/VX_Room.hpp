#pragma once

#include "platform/ui/ItemList.hpp"
#include "shell/screens/VX_Screen.hpp"
#include "shell/multiuser/VX_RoomApi.hpp"

#include <memory>
#include <string>

class Zeph_TouchList;
class VX_ChatPane;

// The base of the chat lobby and the game lobby: the room's user list and game list,
// the shared chat pane, the join checks of a tapped game row, and the profile view and
// private message of the selected user.
class VX_Room : public VX_Screen, public VX_RoomApi {
public:
    static inline const std::string kNewGameLabel = "<font size = '44'>New Game</font>";

    void enterRoom(const std::string& name, int id) override;
    void receivePublicMessage(const std::string& senderHtml, const std::string& html);
    void receivePrivateMessage(const std::string& senderHtml, const std::string& html);
    void sendChatMsg();
    void setChatFocus();
    void clearUsersList() override;
    void addUser(const std::string& name, int id, const platform::ServerVariables& vars) override;
    void removeUser(int id) override;
    void sortUsers() override;
    void clearRoomList() override;
    void addRoom(int id) override;
    void removeRoom(int id) override;
    void sortRooms() override;
    void viewProfile();
    void sendMessage();
    // The join checks of the game row at that index (the item click of the game list).
    void roomSelected(int index);
    void destruct() override;

    std::string roomName;
    int roomId = -1;
    std::shared_ptr<Zeph_TouchList> userList, roomList;
    std::shared_ptr<VX_ChatPane> chatPane;

protected:
    // Takes the lists and the chat pane and listens to them.
    void takeParts(std::shared_ptr<Zeph_TouchList> users, std::shared_ptr<Zeph_TouchList> rooms,
                   std::shared_ptr<VX_ChatPane> chat, double rowWidth, double rowHeight);
    virtual void userSelected(int /*index*/) {}
    // New row sizes for both lists; the rows shown are fitted again.
    void resizeRows(double rowWidth, double rowHeight);
    platform::ItemPtr createUserListItem(const std::string& name, int id,
                                         const platform::ServerVariables& vars);

private:
    // Sizes a row's visual to the rows of the lists and draws it.
    void fitRow(platform::ListItem& row) const;
    std::vector<platform::EventListenerId> listeners_;
    double rowWidth_ = 0, rowHeight_ = 0;
};

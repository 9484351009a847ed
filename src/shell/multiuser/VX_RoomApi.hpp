#pragma once

#include "platform/net/ServerTypes.hpp"

#include <string>

// What the game-server client does to a room screen: the chat lobby or the game
// lobby, whichever is its active room. The defaults do nothing, so a screen
// overrides only what it shows.
class VX_RoomApi {
public:
    virtual ~VX_RoomApi() = default;

    virtual void enterRoom(const std::string& /*name*/, int /*id*/) {}
    virtual void clearUsersList() {}
    virtual void addUser(const std::string& /*name*/, int /*id*/, const platform::ServerVariables& /*vars*/) {
    }
    virtual void removeUser(int /*id*/) {}
    virtual void sortUsers() {}
    virtual void updateUserVars(const platform::UserRecord& /*user*/) {}
    // The game list (only the chat lobby has one).
    virtual void clearRoomList() {}
    virtual void addRoom(int /*id*/) {}
    virtual void removeRoom(int /*id*/) {}
    virtual void sortRooms() {}
};

// What the client does to the game lobby beyond a room: its slots and host
// controls. The defaults are a lobby of open slots without computer players.
class VX_GameLobbyApi : public VX_RoomApi {
public:
    virtual void disableGameHostControls() {}
    virtual void enableGameHostControls(bool /*includingSpectatorSeat*/) {}
    virtual void enableGameHostUserButtons() {}
    virtual void clearPlayerBoxes() {}
    virtual void setMyPlayerBoxNumber(int /*slot*/) {}
    virtual void assignPlayerBox(int /*slot*/, const std::string& /*name*/) {}
    virtual void sendMyDataToNewUser(int /*userId*/) {}
    virtual void setGameHostName(const std::string& /*name*/) {}
    // Slot n from 1 to 8.
    virtual bool isBot(int /*slot*/) const { return false; }
    virtual bool isClosed(int /*slot*/) const { return false; }
    virtual std::string botName(int /*slot*/) const { return ""; }
    virtual void clearPlayerBox(int /*slot*/) {}
    virtual void showPlayerBox(int /*slot*/) {}
    // Slots shown and not closed; -1 lets the client count the room's user maximum.
    virtual int openPlayerSlots() const { return -1; }
    virtual int numBots() const { return 0; }
    // The user name of the first row of the lobby's user list, sorted by name.
    virtual std::string firstUserName() const { return ""; }
    // The options editor the lobby may have open; a lost connection closes it.
    virtual void closeOptionsEditor() {}
};

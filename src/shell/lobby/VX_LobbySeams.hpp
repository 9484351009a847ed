#pragma once

#include <cstdint>
#include <memory>
#include <string>

class VX_PlayerOptionsEditor;
class VX_TouchButton;
class VX_PlayerOptionsBox;

// The parts of the game lobby that other screens and panels fill in. Each default does
// the least that keeps the lobby working: the lobby holds one of each and a fuller part
// replaces it (`VX_GameLobby::setUsersPanel`, `setPartyBuilder`, `setInvitations`).

// The users panel: the room's users and the host's actions on a user.
class VX_LobbyUsersPanel {
public:
    virtual ~VX_LobbyUsersPanel() = default;
    virtual void show() {}
    virtual void hide() {}
    virtual void enableGameHostUserButtons() {}
    virtual void disableGameHostUserButtons() {}
    // The host's actions on the user of a slot; each writes its own lobby command.
    virtual void makeSpectator(int /*userId*/, const std::string& /*name*/) {}
    virtual void makeGameHost(int /*userId*/, const std::string& /*name*/) {}
    virtual void bootUser(int /*userId*/, const std::string& /*name*/) {}
    virtual void banUser(int /*userId*/, std::int64_t /*vxId*/, const std::string& /*name*/) {}
    // The panel's "View Profile" and "Ban User" buttons, which the battle screen presses.
    virtual std::shared_ptr<VX_TouchButton> viewProfileButton() { return nullptr; }
    virtual std::shared_ptr<VX_TouchButton> banButton() { return nullptr; }
};

// The party builder: chooses the three heroes of a slot editor's party.
class VX_LobbyPartyBuilder {
public:
    virtual ~VX_LobbyPartyBuilder() = default;
    // Shows the builder for that editor; it writes the positions back into the editor
    // and returns to the lobby. The default keeps the party as it is.
    virtual void open(VX_PlayerOptionsEditor& /*editor*/) {}
};

// The invitation side of an asynchronous game: the friend invitation prompt for a slot
// and the send/cancel and accept/decline panels.
class VX_LobbyInvitations {
public:
    virtual ~VX_LobbyInvitations() = default;
    virtual void invitePlayer(VX_PlayerOptionsBox& /*slot*/) {}
    virtual void showPanels(bool /*organiser*/) {}
    virtual void removePanels() {}
};

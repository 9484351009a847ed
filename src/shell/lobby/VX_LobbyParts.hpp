#pragma once

#include <memory>

#include "shell/lobby/VX_LobbySeams.hpp"
#include "shell/lobby/VX_PartyBuilder.hpp"

class VX_GameLobby;
class VX_UserOptions;

// The users tab of the lobby: the panel with the room's list and its buttons, made on
// first use and laid over the slots' place while the tab is shown.
class VX_LobbyUsersPart : public VX_LobbyUsersPanel {
public:
    explicit VX_LobbyUsersPart(VX_GameLobby& lobby) : lobby_(lobby) {}
    ~VX_LobbyUsersPart() override;
    void show() override;
    void hide() override;
    void enableGameHostUserButtons() override;
    void disableGameHostUserButtons() override;
    void makeSpectator(int userId, const std::string& name) override;
    void makeGameHost(int userId, const std::string& name) override;
    void bootUser(int userId, const std::string& name) override;
    void banUser(int userId, std::int64_t vxId, const std::string& name) override;
    std::shared_ptr<VX_TouchButton> viewProfileButton() override;
    std::shared_ptr<VX_TouchButton> banButton() override;
    VX_UserOptions& panel();

private:
    VX_GameLobby& lobby_;
    std::shared_ptr<VX_UserOptions> panel_;
    bool hostButtons_ = false;
};

// The party builder over a slot editor: the editor's hero lists and positions.
class VX_LobbyPartyBuilderPart : public VX_LobbyPartyBuilder {
public:
    explicit VX_LobbyPartyBuilderPart(VX_GameLobby& lobby) : lobby_(lobby) {}
    ~VX_LobbyPartyBuilderPart() override;
    void open(VX_PlayerOptionsEditor& editor) override;
    const std::shared_ptr<VX_PartyBuilder>& builder() const { return builder_; }

private:
    VX_GameLobby& lobby_;
    std::unique_ptr<VX_PartyBuilderHost> host_;
    std::shared_ptr<VX_PartyBuilder> builder_;
};

// Fills the lobby's seams with the options editor screen, the users panel, the party
// builder and the invitation panels.
void installLobbyParts(VX_GameLobby& lobby);

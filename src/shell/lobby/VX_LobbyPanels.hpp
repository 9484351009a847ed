#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Shape.hpp"
#include "shell/lobby/VX_LobbySeams.hpp"
#include "shell/prompts/VX_Prompt.hpp"

class VX_GameLobby;
class VX_TouchButton;
class Zeph_TouchComboBox;

// The organiser's panel of an invitation game: send the invitation, or cancel.
class VX_Async_GameOptions : public platform::Sprite {
public:
    explicit VX_Async_GameOptions(VX_GameLobby& lobby);
    std::shared_ptr<VX_TouchButton> sendInviteButton, cancelButton;
    void destruct() override;
};

// The invited player's panel: accept or decline, answered to the server.
class VX_Invite_GameOptions : public platform::Sprite {
public:
    explicit VX_Invite_GameOptions(VX_GameLobby& lobby);
    std::shared_ptr<VX_TouchButton> acceptButton, declineButton;
    // "GameInviteReply": the record id, the own account and, on accept, the own party.
    static nlohmann::json inviteReply(int gameRecordId, std::int64_t vxId, bool accept, std::int64_t mageHeroId,
                                      std::int64_t guard1HeroId, std::int64_t guard2HeroId);
    void destruct() override;

private:
    void answer(bool accept);
    VX_GameLobby& lobby_;
};

// Picks a friend for a free slot of an invitation game ("--Add Friend--" first).
class VX_InvitePlayerPrompt : public VX_Prompt {
public:
    static inline const std::string kAddFriend = "--Add Friend--";
    static inline const std::string kPendingFriendMessage =
        "You may only send a max of one game invite to players until they have accepted your friend request.";
    VX_InvitePlayerPrompt(const std::string& title, const std::string& message, const VX_PromptParams& params);
    std::shared_ptr<Zeph_TouchComboBox> friendSelector;
    std::shared_ptr<VX_TouchButton> okButton, cancelButton;
    int populateTarget = -1;
    void ok();
    static std::vector<std::string> splitHumanPlayers(const std::string& joined);
    void destruct() override;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;
};

// The lobby's invitation side: the prompt for a slot and the two panels.
class VX_LobbyInvitationsPart : public VX_LobbyInvitations {
public:
    explicit VX_LobbyInvitationsPart(VX_GameLobby& lobby) : lobby_(lobby) {}
    ~VX_LobbyInvitationsPart() override;
    void invitePlayer(VX_PlayerOptionsBox& slot) override;
    void showPanels(bool organiser) override;
    void removePanels() override;
    std::shared_ptr<VX_Async_GameOptions> asyncOptions;
    std::shared_ptr<VX_Invite_GameOptions> inviteOptions;

private:
    VX_GameLobby& lobby_;
};

void registerLobbyPrompts();

#pragma once

#include "platform/display/Shape.hpp"

#include <memory>

class VX_PlayerInfo;
class VX_TouchButton;

// The account screen's panel: the own name block and the eight account buttons.
class VX_MyAccountOptions : public platform::Sprite {
public:
    static constexpr double kWidth = 280, kHeight = 420;

    VX_MyAccountOptions();
    void destruct() override;

    std::shared_ptr<VX_PlayerInfo> playerInfo;
    std::shared_ptr<VX_TouchButton> changeAvatarButton, changeEmailButton, changePasswordButton,
        notificationSettingsButton, viewGameStatsButton, loadGameButton, addFriendButton, refreshFriendsButton;
};

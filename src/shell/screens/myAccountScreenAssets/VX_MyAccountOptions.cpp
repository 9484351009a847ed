/*
 * Lays out the panel once, in its constructor, at fixed coordinates: the player block across the
 * top and the buttons in two columns beneath it. No click handlers are attached here; the buttons
 * are public members for that.
 */
#include "shell/screens/myAccountScreenAssets/VX_MyAccountOptions.hpp"

#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/chatLobbyAssets/VX_PlayerInfo.hpp"

namespace {
// Two buttons, the gap and both margins add up to the panel's width: 8 + 128 + 8 + 128 + 8 = 280.
constexpr double kMargin = 8, kInfoHeight = 64, kButtonWidth = 128, kButtonHeight = 64, kGap = 8;
}

VX_MyAccountOptions::VX_MyAccountOptions() {
    playerInfo = std::make_shared<VX_PlayerInfo>(kWidth - 2 * kMargin, kInfoHeight);
    playerInfo->x = kMargin;
    playerInfo->y = kMargin;
    addChild(playerInfo);
    int slot = 0;
    // Each call takes the next cell, left to right and then down, so the order of the calls below
    // is the order on screen. Slot 5 lands at x = 8 + 136 = 144 and y = 80 + 2 * 72 = 224.
    auto next = [&](const std::string& label) {
        const double x = kMargin + (slot % 2) * (kButtonWidth + kGap);
        const double y = 2 * kMargin + kInfoHeight + (slot / 2) * (kButtonHeight + kGap);
        ++slot;
        auto b = multiuser::button(label, x, y, kButtonWidth, kButtonHeight);
        addChild(b);
        return b;
    };
    changeAvatarButton = next("Avatar");
    changeEmailButton = next("E-mail");
    changePasswordButton = next("Password");
    notificationSettingsButton = next("Notices");
    viewGameStatsButton = next("My Stats");
    loadGameButton = next("Load Game");
    addFriendButton = next("Add Friend");
    refreshFriendsButton = next("Refresh");
}

void VX_MyAccountOptions::destruct() {
    RM::destruct(playerInfo);
    for (auto* b : {&changeAvatarButton, &changeEmailButton, &changePasswordButton, &notificationSettingsButton,
                    &viewGameStatsButton, &loadGameButton, &addFriendButton, &refreshFriendsButton})
        RM::destruct(*b);
    RM::dispose(this);
}

#pragma once

#include "shell/screens/VX_Screen.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class VX_MyAccountOptions;
class VX_TouchButton;
class Zeph_TouchList;
namespace platform {
class TextField;
}

// The account screen ("Friends & Account"): the own name block, the account buttons and
// the friends list, asked for again at every entry; it applies "Account Change" replies.
class VX_MyAccountScreen : public VX_Screen {
public:
    static inline const std::string kSuccessTitle = "Account Change Success";
    static inline const std::string kEmailChanged = "Your email address was successfully changed to: ";
    static inline const std::string kPasswordChanged = "Your password was changed successfully.";
    static inline const std::string kNotificationsChanged = "Your notification settings were changed successfully.";
    static inline const std::string kNoFriends = "No friends yet. Add Friend asks a member to be your friend.";
    static inline const std::string kLoadGameText = "Input the record ID # of the game you wish to load.";

    VX_MyAccountScreen();
    void transitionIn(bool animate = true) override;
    // Laid out for the stage by the rule of the self-laid menu screens.
    void resizeScreen() override;
    bool laysItselfOut() const override { return true; }
    // Empties the list and adds one row per friend entry, in list order.
    void updateFriendsList(const nlohmann::json& friends);
    void receiveAccountChangeExtResponse(const nlohmann::json& reply);
    // Refills the name block from the own user of the active room.
    void refreshPlayerInfo();
    void requestFriends();
    void destruct() override;

    std::shared_ptr<VX_TouchButton> backButton;
    std::shared_ptr<platform::TextField> screenHeader;
    std::shared_ptr<Zeph_TouchList> friendsList;
    std::shared_ptr<VX_MyAccountOptions> options;

private:
    void friendSelected();
    void openAvatarPrompt();
    double rowWidth_ = 0, rowHeight_ = 0;
    platform::EventListenerId clickListener_ = 0;
};

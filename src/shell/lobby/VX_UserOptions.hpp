#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/FlatRecord.hpp"
#include "platform/display/Shape.hpp"

class VX_Main;
class VX_Room;
class VX_TouchButton;
class Zeph_TouchList;

// The users tab of the game lobby: everyone in the game room, a private message and the
// profile for everybody, and the game host's five actions on a user (make player, make
// spectator, make game host, boot, ban). Each action is a lobby command to the whole
// room that names one user; only that user's client acts on it, and the server checks
// that the host sent it.
class VX_UserOptions : public platform::Sprite {
public:
    static inline const std::string kCannotBanTitle = "Cannot Ban Player";
    static inline const std::string kCannotBanMessage =
        "You are not allowed to ban users who are players in the game once that game has started, only "
        "spectators.";
    static inline const std::string kBanGuestsTitle = "Ban Guests?";
    static inline const std::string kBanGuestsMessage =
        "Since this user is a guest, banning them will prevent all guests from joining your game.  Are you sure "
        "you want to do this?";
    static inline const std::string kBanUserTitle = "Ban User?";
    static std::string banUserMessage(const std::string& nameHtml);
    static constexpr double kX = 120;

    // `lobby` answers the message and profile buttons for the selected row of `list`.
    VX_UserOptions(VX_Room& lobby, std::shared_ptr<Zeph_TouchList> list);

    std::shared_ptr<Zeph_TouchList> userList_lb;
    std::shared_ptr<VX_TouchButton> sendMessageButton, viewProfileButton;
    std::shared_ptr<VX_TouchButton> makePlayerButton, makeSpectatorButton, makeHostButton, bootButton, banButton;

    void enableGameHostUserButtons();
    void disableGameHostUserControls();
    bool hostButtonsEnabled() const { return hostButtons_; }

    void makePlayer(int userId);
    void makeSpectator(int userId);
    void makeGameHost(int userId);
    void bootUser(int userId);
    // Refused for a player of a running battle; otherwise asks, then bars the account id.
    void banUser(int userId, std::int64_t vxId, const std::string& username);

    // The handler named after a host button (its name + "_Click").
    void buttonClicked(const std::string& buttonName);

    // The record of a host action: `cT`, `userId` and the sender's room id.
    static FlatRecord command(const std::string& type, int userId, int roomId);
    // The room's `bannedIDs` with one more account id ("x" is nobody).
    static std::string bannedIdsWith(const std::string& current, std::int64_t vxId);
    // What the named user's client does with "makePlayer", "makeSpectator" and "mH" (the
    // controller handles "bootPlayer" and "banPlayer" itself).
    static void registerCommandHandlers(VX_Main& main);

    void destruct() override;

private:
    using Handler = void (VX_UserOptions::*)();
    static const std::map<std::string, Handler>& clickHandlers();
    void makePlayerButton_Click();
    void makeSpectatorButton_Click();
    void makeHostButton_Click();
    void bootButton_Click();
    void banButton_Click();
    // The selected row's room user id, or -1.
    int selectedUserId() const;
    void send(const std::string& type, int userId);
    void confirmBan(int userId, std::int64_t vxId);

    VX_Room& lobby_;
    bool hostButtons_ = false;
};

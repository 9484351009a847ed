#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/RScaler.hpp"
#include "foundation/RTButton.hpp"
#include "platform/display/Bitmap.hpp"

class VX_ProfilePane;
class VX_TouchButton;
namespace platform {
class TextField;
}

// A picture button of the new-game hub: a picture drawn in code, a title and a short
// description, composed into one bitmap. Its owner listens for the pointer going down.
class VX_GamePictureButton : public RTButton {
public:
    enum class Picture { RandomOpponent, LiveGame, InviteFriends };
    static constexpr unsigned kWidth = 170, kHeight = 300;

    VX_GamePictureButton(Picture picture, std::string title, std::string description);
    const std::string& title() const { return title_; }
    const std::string& description() const { return description_; }
    const std::shared_ptr<platform::Bitmap>& snapshot() const { return snapshot_; }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return kWidth; }
    std::uint32_t origHeight() const override { return kHeight; }
    void handleDraw() override;
    bool followsDensity() const override { return true; }
    void showUpState() override;
    void showDownState() override;

private:
    Picture picture_;
    std::string title_, description_;
    std::shared_ptr<platform::Bitmap> snapshot_ = std::make_shared<platform::Bitmap>(nullptr, true);
};

// The hub's panel: the party's three portraits with the choose-heroes button, and the
// three ways to play as picture buttons.
class VX_MultiplayerGameOptions : public RScaler {
public:
    static constexpr int kWidth = 800, kHeight = 360;
    static constexpr double kPortraitSize = 96;

    VX_MultiplayerGameOptions();
    void destruct() override;

    std::shared_ptr<VX_ProfilePane> magePane, guard1Pane, guard2Pane;
    std::shared_ptr<VX_TouchButton> chooseHeroesButton;
    std::shared_ptr<VX_GamePictureButton> randomOpponentButton, liveGameButton, inviteFriendsButton;
    std::shared_ptr<platform::TextField> partyLabel;

protected:
    std::uint32_t origWidth() const override { return kWidth; }
    std::uint32_t origHeight() const override { return kHeight; }
};

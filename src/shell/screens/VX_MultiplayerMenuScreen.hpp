#pragma once

#include "platform/display/Shape.hpp"
#include "shell/screens/VX_Screen.hpp"

#include <memory>

class VX_TouchButton;
namespace platform {
class TextField;
}

// The multiplayer hub, the first screen after a login: the chat lobby and the other
// multiplayer screens, three badges of notice counts, and the logout.
class VX_MultiplayerMenuScreen : public VX_Screen {
public:
    VX_MultiplayerMenuScreen();
    void transitionIn(bool animate = true) override;
    bool laysItselfOut() const override { return true; }
    // The menu screens' rule: the back button and header in the top band, the buttons' panel
    // scaled into the content area below it, keeping its authored proportions.
    void resizeScreen() override;
    void updateNotifyCounts();
    void destruct() override;

    static constexpr double kPanelWidth = 800, kPanelHeight = 400, kHeaderWidth = 400;

    std::shared_ptr<VX_TouchButton> backButton;
    std::shared_ptr<platform::TextField> screenHeader;
    // The buttons' panel, authored at kPanelWidth x kPanelHeight.
    std::shared_ptr<platform::Sprite> multiplayerOptions;
    std::shared_ptr<VX_TouchButton> chatLobbyButton, newGameButton, gameListButton, myAccountButton,
        leaderboardButton, mapEditorButton, forumsButton, guideButton, menuButton;

protected:
    double slideDistance() const override;
};

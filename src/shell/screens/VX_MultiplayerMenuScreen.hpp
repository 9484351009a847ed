#pragma once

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
    void updateNotifyCounts();
    void destruct() override;

    std::shared_ptr<VX_TouchButton> backButton;
    std::shared_ptr<platform::TextField> screenHeader;
    std::shared_ptr<VX_TouchButton> chatLobbyButton, newGameButton, gameListButton, myAccountButton,
        leaderboardButton, mapEditorButton, forumsButton, guideButton;
};

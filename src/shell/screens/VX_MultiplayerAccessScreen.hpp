#pragma once

#include "shell/screens/VX_Screen.hpp"

#include <memory>

class VX_LoginForm;
class VX_TouchButton;
namespace platform {
class LocalStore;
}

// Asks the player to log in once the connection is open.
class VX_MultiplayerAccessScreen : public VX_Screen {
public:
    explicit VX_MultiplayerAccessScreen(platform::LocalStore& store);
    void transitionIn(bool animate = true) override;
    void showLoginForm();
    void destruct() override;

    std::shared_ptr<VX_LoginForm> loginForm;
    std::shared_ptr<VX_TouchButton> backButton;
};

#pragma once

#include "shell/screens/VX_Screen.hpp"

#include <memory>

class VX_LoginForm;
class VX_RegistrationForm;
class VX_TouchButton;
class VX_VexmoorLogo;
namespace platform {
class LocalStore;
}

// Asks the player to log in once the connection is open, or to register a new account.
class VX_MultiplayerAccessScreen : public VX_Screen {
public:
    explicit VX_MultiplayerAccessScreen(platform::LocalStore& store);
    void transitionIn(bool animate = true) override;
    void transitionOut(bool animate = true) override;
    void showLoginForm();
    void showRegistrationForm();
    // The server refused a registration: the form comes back as it was typed, under the
    // server's message, for the player to mend.
    void registrationRefused();
    void destruct() override;

    std::shared_ptr<VX_LoginForm> loginForm;
    std::shared_ptr<VX_RegistrationForm> registrationForm;
    std::shared_ptr<VX_TouchButton> backButton;
    // The product logo over the login form; the taller registration form takes its place.
    std::shared_ptr<VX_VexmoorLogo> vexmoorLogo;

private:
    enum class Panel { Login, Registration, RefusedRegistration };
    Panel onEntry_ = Panel::Login;
    // The screen comes on the stage after its entrance has begun: the form shown then takes
    // the keyboard focus in its first field.
    void focusShownForm();
    platform::EventListenerId addedListener_ = 0;
};

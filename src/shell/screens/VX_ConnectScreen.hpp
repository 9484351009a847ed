#pragma once

#include "shell/screens/VX_FindingPlayerScreen.hpp"
#include "shell/screens/VX_Screen.hpp"

#include <memory>

class VX_TouchButton;
namespace platform {
class TextField;
}

// Opens the connection to the game server and stands in for every wait on the way in:
// a busy animation while connecting or while a login is under way, a could-not-connect
// message with a retry button when the connection fails. The screen stands still; only
// its back button slides in and out.
class VX_ConnectScreen : public VX_Screen {
public:
    static inline const std::string kCouldNotConnect =
        "Could not connect to the game server. Check your connection and try again.";

    VX_ConnectScreen();
    void transitionIn(bool animate = true) override;
    void transitionOut(bool animate = true) override;
    void reconnect();
    void connectionFail();
    void destruct() override;

    std::shared_ptr<VX_TouchButton> connectButton, backButton;
    std::shared_ptr<platform::TextField> couldNotConnectMessage;
    std::shared_ptr<VX_BusyAnimation> processingRequestAnimation;

protected:
    void transitionOutComplete() override;

private:
    double backHomeY_ = 0;
};

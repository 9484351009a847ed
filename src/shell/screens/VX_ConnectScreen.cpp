/*
 * Asks for a connection whenever the screen comes in or Retry is pressed, and shows how the
 * attempt stands. reconnect shows the busy animation and hides the message and the Retry button;
 * connectionFail, called from outside, turns that round. On the way out the back button's slide
 * sets the pace: its end calls transitionOutComplete, which stops the animation.
 */
#include "shell/screens/VX_ConnectScreen.hpp"

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/core/Easing.hpp"
#include "shell/VX_Main.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/VX_FindingPlayerScreen.hpp"
#include "shell/screens/VX_LaunchScreen.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {
// Where the back button waits, below the reference screen, before it slides in.
constexpr double kBackOffY = 600;
}  // namespace

VX_ConnectScreen::VX_ConnectScreen() {
    processingRequestAnimation = std::make_shared<VX_BusyAnimation>();
    // Centred on the reference screen of 800 by 480: (800 - 120) / 2 = 340 and (480 - 120) / 2 =
    // 180.
    processingRequestAnimation->x = (800 - VX_BusyAnimation::kSize) / 2;
    processingRequestAnimation->y = (480 - VX_BusyAnimation::kSize) / 2;
    couldNotConnectMessage =
        multiuser::label("<p align='center'>" + kCouldNotConnect + "</p>", 150, 170, 500, 60);
    connectButton = multiuser::button("Retry", 330, 250, 140, 56);
    backButton = multiuser::button("Back", 20, 400, 140, 56);
    // Kept because the slides change the button's y, which can then no longer tell where it
    // belongs.
    backHomeY_ = backButton->y;
    for (auto part : std::vector<std::shared_ptr<platform::DisplayObject>>{
             processingRequestAnimation, couldNotConnectMessage, connectButton, backButton})
        addChild(part);
    connectButton->visible = couldNotConnectMessage->visible = false;  // until an attempt fails
    connectButton->setOnClick([this] { reconnect(); });
    backButton->setOnClick([] {
        VX_SoundEffects::playSound("s_ui_glb_bttn_cancel");
        if (auto* c = multiuser::client()) c->disconnect();
        if (auto* m = VX_Main::VXMain) m->switchScreen(m->launchScreen);
    });
}

void VX_ConnectScreen::transitionIn(bool) {
    // A slide out that is still running would go on moving the button and end by completing the
    // exit.
    killTransitionAnimations();
    setTakesInput(true);
    y = restingY();
    // The button starts from below each time; the animate argument is not used on the way in.
    backButton->y = kBackOffY;
    transitionAnimations.push_back(Animate::changeMyPropToOverTime(backButton, "y", backHomeY_, transitionInSpeed, {},
                                                                   platform::Easing::quadraticOut));
    reconnect();
}

void VX_ConnectScreen::transitionOut(bool animate) {
    if (!beginTransitionOut(animate)) return;
    // The slide's callback holds no share in the screen, so it neither keeps it alive nor touches
    // it once it is gone.
    std::weak_ptr<VX_ConnectScreen> self = std::static_pointer_cast<VX_ConnectScreen>(shared_from_this());
    transitionAnimations.push_back(Animate::changeMyPropToOverTime(
        backButton, "y", kBackOffY, transitionOutSpeed,
        [self] {
            if (auto s = self.lock()) s->transitionOutComplete();
        },
        platform::Easing::quadraticIn));
}

void VX_ConnectScreen::transitionOutComplete() {
    // Stopped only now, so the dots keep turning while the button slides out.
    processingRequestAnimation->stop();
    VX_Screen::transitionOutComplete();
}

void VX_ConnectScreen::reconnect() {
    connectButton->visible = false;
    couldNotConnectMessage->visible = false;
    processingRequestAnimation->visible = true;
    // Has no effect while the animation is already running, so repeated attempts don't speed it
    // up.
    processingRequestAnimation->play();
    if (auto* c = multiuser::client()) c->openConnection();
}

void VX_ConnectScreen::connectionFail() {
    processingRequestAnimation->stop();
    processingRequestAnimation->visible = false;
    couldNotConnectMessage->visible = true;
    connectButton->visible = true;
}

void VX_ConnectScreen::destruct() {
    processingRequestAnimation->stop();
    RM::destruct(connectButton);
    RM::destruct(backButton);
    VX_Screen::destruct();
}

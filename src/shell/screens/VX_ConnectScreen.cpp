#include "shell/screens/VX_ConnectScreen.hpp"

#include "foundation/RM.hpp"
#include "shell/VX_Main.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/VX_LaunchScreen.hpp"
#include "vx/main/multiuser/VX_GameServerClient.hpp"
#include "vx/static/VX_SoundEffects.hpp"

VX_ConnectScreen::VX_ConnectScreen() {
    processingRequestAnimation =
        multiuser::label("<p align='center'>" + kBusy + "</p>", 200, 200, 400, 40, 22);
    couldNotConnectMessage =
        multiuser::label("<p align='center'>" + kCouldNotConnect + "</p>", 150, 170, 500, 60);
    connectButton = multiuser::button("Retry", 330, 250, 140, 56);
    backButton = multiuser::button("Back", 20, 400, 140, 56);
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

void VX_ConnectScreen::transitionIn(bool animate) {
    VX_Screen::transitionIn(animate);
    reconnect();
}

void VX_ConnectScreen::reconnect() {
    connectButton->visible = false;
    couldNotConnectMessage->visible = false;
    processingRequestAnimation->visible = true;
    if (auto* c = multiuser::client()) c->openConnection();
}

void VX_ConnectScreen::connectionFail() {
    processingRequestAnimation->visible = false;
    couldNotConnectMessage->visible = true;
    connectButton->visible = true;
}

void VX_ConnectScreen::destruct() {
    RM::destruct(connectButton);
    RM::destruct(backButton);
    VX_Screen::destruct();
}

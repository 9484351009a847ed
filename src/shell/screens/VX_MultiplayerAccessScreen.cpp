#include "shell/screens/VX_MultiplayerAccessScreen.hpp"

#include "foundation/RM.hpp"
#include "shell/VX_Main.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/VX_LaunchScreen.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_LoginForm.hpp"
#include "vx/main/multiuser/VX_GameServerClient.hpp"
#include "vx/static/VX_SoundEffects.hpp"

VX_MultiplayerAccessScreen::VX_MultiplayerAccessScreen(platform::LocalStore& store) {
    loginForm = std::make_shared<VX_LoginForm>(store);
    loginForm->x = 200;
    loginForm->y = 140;
    backButton = multiuser::button("Back", 20, 400, 140, 56);
    addChild(loginForm);
    addChild(backButton);
    backButton->setOnClick([] {
        VX_SoundEffects::playSound("s_ui_glb_bttn_cancel");
        if (auto* c = multiuser::client()) c->disconnect();
        if (auto* m = VX_Main::VXMain) m->switchScreen(m->launchScreen);
    });
}

void VX_MultiplayerAccessScreen::transitionIn(bool animate) {
    VX_Screen::transitionIn(animate);
    showLoginForm();
}

void VX_MultiplayerAccessScreen::showLoginForm() {
    loginForm->showLoginForm();
}

void VX_MultiplayerAccessScreen::destruct() {
    RM::destruct(loginForm);
    RM::destruct(backButton);
    VX_Screen::destruct();
}

/*
 * Puts a login form and a registration form on one screen and shows one of them at a time, with
 * the logo visible only beside the login form. The choice travels through onEntry_: a caller sets
 * it before the screen comes in, transitionIn takes it and puts the default back, and
 * transitionOut clears whatever was chosen meanwhile. Showing a form directly also sets onEntry_,
 * so a call made just before the entrance survives until transitionIn reads it.
 */
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"

#include "foundation/RM.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "platform/display/Events.hpp"
#include "shell/VX_Main.hpp"
#include "shell/VX_SplashClips.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/VX_LaunchScreen.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_LoginForm.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_RegistrationForm.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "vx/static/VX_SoundEffects.hpp"

VX_MultiplayerAccessScreen::VX_MultiplayerAccessScreen(platform::LocalStore& store) {
    loginForm = std::make_shared<VX_LoginForm>(store);
    loginForm->x = 200;
    loginForm->y = 140;
    registrationForm = std::make_shared<VX_RegistrationForm>();
    registrationForm->x = 200;
    registrationForm->y = 40;
    registrationForm->visible = false;
    backButton = multiuser::button("Back", 20, 400, 140, 56);
    // Authored 405 x 105; drawn at its place's size, so it stays sharp at any stage scale.
    constexpr double kLogoWidth = 324, kLogoHeight = 84;
    vexmoorLogo = std::make_shared<VX_VexmoorLogo>();
    vexmoorLogo->setSize(kLogoWidth, kLogoHeight);
    // Centred on the 800 wide layout: (800 - 324) / 2 = 238. With its top at 30 and a height of 84
    // the logo ends at 114, clear of the login form that starts at 140.
    vexmoorLogo->x = (800 - kLogoWidth) / 2;
    vexmoorLogo->y = 30;
    vexmoorLogo->mouseEnabled = false;
    addChild(vexmoorLogo);
    addChild(loginForm);
    addChild(registrationForm);
    addChild(backButton);
    backButton->setOnClick([] {
        VX_SoundEffects::playSound("s_ui_glb_bttn_cancel");
        if (auto* c = multiuser::client()) c->disconnect();
        if (auto* m = VX_Main::VXMain) m->switchScreen(m->launchScreen);
    });
}

void VX_MultiplayerAccessScreen::transitionIn(bool animate) {
    VX_Screen::transitionIn(animate);
    // The choice is copied before the reset because the show methods below write onEntry_ again.
    // The last branch, for a refused registration, only switches visibility and leaves out the
    // form's own showRegistrationForm(), so that what the player typed is kept.
    const Panel panel = onEntry_;
    onEntry_ = Panel::Login;
    if (panel == Panel::Login) {
        showLoginForm();
    } else if (panel == Panel::Registration) {
        showRegistrationForm();
    } else {
        loginForm->visible = vexmoorLogo->visible = false;
        registrationForm->visible = true;
    }
    vexmoorLogo->draw();
    // Focus has to wait until the screen is on the stage. The listener removes itself after one
    // use, and the check on addedListener_ keeps a second entrance from adding another.
    if (!stage() && !addedListener_)
        addedListener_ = addEventListener(platform::EventType::AddedToStage, [this](platform::Event&) {
            removeEventListener(addedListener_);
            addedListener_ = 0;
            focusShownForm();
        });
}

void VX_MultiplayerAccessScreen::focusShownForm() {
    if (registrationForm->visible && registrationForm->username) registrationForm->username->setFocus();
    else if (loginForm->visible && loginForm->username) loginForm->username->setFocus();
}

void VX_MultiplayerAccessScreen::transitionOut(bool animate) {
    onEntry_ = Panel::Login;
    VX_Screen::transitionOut(animate);
}

void VX_MultiplayerAccessScreen::showLoginForm() {
    onEntry_ = Panel::Login;
    registrationForm->visible = false;
    loginForm->visible = true;
    vexmoorLogo->visible = true;
    loginForm->showLoginForm();
}

// Also asked for just before the screen comes in (the "register" link): its entrance
// then shows this form rather than the login form.
void VX_MultiplayerAccessScreen::showRegistrationForm() {
    onEntry_ = Panel::Registration;
    loginForm->visible = false;
    vexmoorLogo->visible = false;
    registrationForm->visible = true;
    registrationForm->showRegistrationForm();
}

void VX_MultiplayerAccessScreen::registrationRefused() {
    auto* m = VX_Main::VXMain;
    if (!m) return;
    onEntry_ = Panel::RefusedRegistration;
    // When this screen is already active, no entrance will run, so the form is switched here;
    // otherwise the screen change leads to transitionIn, which reads onEntry_.
    if (m->activeScreen.get() == this) {
        loginForm->visible = vexmoorLogo->visible = false;
        registrationForm->visible = true;
    } else {
        m->switchScreen(m->screenNamed("multiplayerAccessScreen"));
    }
}

void VX_MultiplayerAccessScreen::destruct() {
    removeEventListener(addedListener_);
    RM::destruct(loginForm);
    RM::destruct(registrationForm);
    RM::destruct(backButton);
    RM::destruct(vexmoorLogo);
    VX_Screen::destruct();
}

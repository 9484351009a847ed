/*
 * Lays out the registration panel and carries its contents to the server by way of a guest login.
 * submitRegistration takes a copy of the fields, stops with a prompt if a check fails, and
 * otherwise hands the request to the multiuser part before logging in. Showing and hiding the form
 * both clear the part's registering state, so an abandoned attempt does not linger. The screen
 * changes go through the multiuser part, which is looked up at each use and may be null.
 */
#include "shell/screens/multiplayerAccessScreenAssets/VX_RegistrationForm.hpp"

#include "foundation/RM.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "platform/display/Events.hpp"
#include "shell/VX_AppSettings.hpp"
#include "shell/VX_Main.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {

constexpr int kEnterKey = 13;
// Captions fill the first 150 units and fields start right after them. Rows are 46 apart and
// fields 40 high, which leaves a gap of 6.
constexpr double kCaptionWidth = 150, kFieldWidth = 250, kRow = 46, kFieldHeight = 40;

}  // namespace

VX_RegistrationForm::VX_RegistrationForm() {
    // Places a caption and its field by row index: index 3 puts the field at y = 138 and its
    // caption 8 lower, at 146, to sit level with the typed text.
    auto row = [this](const std::string& caption, int index) {
        captions.push_back(multiuser::label(caption, 0, index * kRow + 8, kCaptionWidth, 30, 16));
        addChild(captions.back());
        auto f = std::make_shared<VX_TextInputField>();
        f->setSize(kFieldWidth, kFieldHeight);
        f->x = kCaptionWidth;
        f->y = index * kRow;
        addChild(f);
        return f;
    };
    username = row("User name", 0);
    password = row("Password", 1);
    password->setDisplayAsPassword(true);
    passwordConfirm = row("Confirm password", 2);
    passwordConfirm->setDisplayAsPassword(true);
    email = row("E-mail", 3);
    // The boxes follow the four rows, so the first stands at 4 * 46 = 184 and the second at 222.
    // They are kept out of the tab order, so tabbing does not stop on them.
    auto box = [this](const std::string& caption, double y) {
        auto b = std::make_shared<Zeph_TouchCheckBox>(32, 32);
        b->x = kCaptionWidth;
        b->y = y;
        b->tabEnabled = false;
        addChild(b);
        captions.push_back(multiuser::label(caption, kCaptionWidth + 40, y + 4, 260, 30, 15));
        addChild(captions.back());
        return b;
    };
    acceptAgreement = box("I agree to the licence", 4 * kRow);
    receiveNewsletter = box("Send me the newsletter", 4 * kRow + 38);
    eulaLink = multiuser::label(kEulaLink, kCaptionWidth, 4 * kRow + 78, kFieldWidth, 26, 14);
    // The label has to receive the mouse for its link to be tapped.
    eulaLink->mouseEnabled = true;
    addChild(eulaLink);
    eulaListener_ = eulaLink->addEventListener(platform::EventType::Link, [](platform::Event& e) {
        // The text is the part of the link's address after "event:", so it must stay in step with
        // kEulaLink; other links are ignored.
        if (static_cast<platform::TextEvent&>(e).text != "eula") return;
        if (auto* p = multiuser::part()) p->openWebPage("eula");
    });
    submitButton = multiuser::button("Register", kCaptionWidth, 4 * kRow + 108, 120, 52);
    cancelButton = multiuser::button("Cancel", kCaptionWidth + 130, 4 * kRow + 108, 120, 52);
    addChild(submitButton);
    addChild(cancelButton);
    submitButton->setOnClick([this] { submitRegistration(); });
    cancelButton->setOnClick([this] { hideRegistrationForm(); });
    for (auto field : {username, password, passwordConfirm, email})
        listeners_.push_back(
            field->inputField->addEventListener(platform::EventType::KeyDown, [this](platform::Event& e) {
                const auto& key = static_cast<platform::KeyboardEvent&>(e);
                if (key.keyCode == kEnterKey && !key.shiftKey) submitRegistration();
            }));
}

// The agreement has to be ticked anew each time the form comes up. The link's style sheet is also
// fetched here, and is left as it was when there is no main object yet.
void VX_RegistrationForm::showRegistrationForm() {
    if (auto* p = multiuser::part()) p->setRegistering(false);
    for (auto field : {username, password, passwordConfirm, email}) field->setText("");
    acceptAgreement->setSelected(false);
    if (VX_Main::VXMain) eulaLink->setStyleSheet(VX_Main::VXMain->style);
    username->setFocus();
}

// The registering state is cleared even when there is no access screen to go back to.
void VX_RegistrationForm::hideRegistrationForm() {
    VX_SoundEffects::playSound("s_ui_glb_bttn_cancel");
    if (auto* p = multiuser::part()) {
        p->setRegistering(false);
        if (p->multiplayerAccessScreen) p->multiplayerAccessScreen->showLoginForm();
    }
}

// Copies the texts exactly as typed, without trimming or judging them; the checks belong to
// VX_Registration.
VX_Registration VX_RegistrationForm::fields() const {
    VX_Registration r;
    r.userName = username->text();
    r.password = password->text();
    r.passwordConfirm = passwordConfirm->text();
    r.email = email->text();
    r.acceptAgreement = acceptAgreement->selected();
    r.receiveNewsletter = receiveNewsletter->selected();
    return r;
}

void VX_RegistrationForm::submitRegistration() {
    VX_SoundEffects::playSound("s_ui_glb_bttn_accept");
    // One copy serves both the checks and the request, so what is sent is exactly what was
    // checked.
    const VX_Registration typed = fields();
    const auto failed = typed.failedChecks();
    auto* m = VX_Main::VXMain;
    // A failed check ends the attempt even when there is no main object to show the prompt; the
    // fields keep their contents for correction.
    if (!failed.empty()) {
        if (m) m->showPrompt("VX_MessagePrompt", VX_Registration::kInvalidTitle, VX_Registration::invalidMessage(failed));
        return;
    }
    auto* p = multiuser::part();
    if (!p) return;
    // The request is handed over before the login starts, so that it is already waiting when the
    // guest login goes through.
    p->startRegistration(typed.request(VX_AppSettings::ID_PORTAL));
    p->client().logUserIn("guest", "");
    p->switchScreen("connectScreen");
}

void VX_RegistrationForm::destruct() {
    // Each id belongs to one of the four fields, but the list does not record which, so it is
    // tried on all of them. The link's id is kept apart and removed from the link alone.
    for (auto id : listeners_)
        for (auto field : {username, password, passwordConfirm, email})
            if (field) field->inputField->removeEventListener(id);
    if (eulaLink) eulaLink->removeEventListener(eulaListener_);
    listeners_.clear();
    if (acceptAgreement) acceptAgreement->deconstruct();
    if (receiveNewsletter) receiveNewsletter->deconstruct();
    // Goes through pointers because a braced list of the shared pointers would hold copies, and
    // RM::destruct would then work on those instead of the members.
    for (auto* f : {&username, &password, &passwordConfirm, &email}) RM::destruct(*f);
    RM::destruct(submitButton);
    RM::destruct(cancelButton);
    RM::dispose(this);
}

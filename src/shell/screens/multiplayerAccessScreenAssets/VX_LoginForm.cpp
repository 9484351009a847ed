/*
 * Builds the login controls and turns typing and taps into a login through the multiuser client.
 * showLoginForm pulls the remembered name and placeholder into the fields, and the change
 * listeners report edits back to remembered_, which decides whether a stored digest still counts.
 * submitLogin saves the state of the box, then sends the name with a digest and moves to the
 * connect screen. The filling_ flag is shared by showLoginForm and the change listeners, so that
 * text set by code is not taken for an edit.
 */
#include "shell/screens/multiplayerAccessScreenAssets/VX_LoginForm.hpp"

#include "foundation/RM.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "platform/core/LocalStore.hpp"
#include "platform/display/Events.hpp"
#include "shell/VX_Main.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {
constexpr int kEnterKey = 13;
}

// The controller's local store as the remembered login reads and writes it.
class VX_LoginForm::Store : public VX_LoginStoreApi {
public:
    explicit Store(platform::LocalStore& store) : store_(store) {}
    std::optional<nlohmann::json> read(const std::string& key) const override {
        // An absent key becomes an empty optional, which the reader tells apart from a stored but
        // empty record.
        if (!store_.has(key)) return std::nullopt;
        return store_.get(key);
    }
    void write(const std::string& key, const nlohmann::json& value) override {
        store_.set(key, value);
        // Flushed with each write, so the record does not wait for some later save.
        store_.flush();
    }

private:
    platform::LocalStore& store_;
};

// remembered_ keeps a reference to *store_, so store_ has to stay declared before it in the class:
// members are built in declaration order and destroyed in reverse.
VX_LoginForm::VX_LoginForm(platform::LocalStore& store)
    : store_(std::make_unique<Store>(store)), remembered_(*store_) {
    usernameLabel = multiuser::label("User name", 0, 8, 140, 30);
    passwordLabel = multiuser::label("Password", 0, 58, 140, 30);
    rememberMeLabel = multiuser::label("Remember me", 50, 108, 200, 30);
    username = std::make_shared<VX_TextInputField>();
    username->setSize(260, 40);
    username->x = 140;
    password = std::make_shared<VX_TextInputField>();
    password->setSize(260, 40);
    password->x = 140;
    password->y = 50;
    password->setDisplayAsPassword(true);
    rememberMe = std::make_shared<Zeph_TouchCheckBox>();
    rememberMe->y = 100;
    loginButton = multiuser::button("Log In", 140, 150, 125, 56);
    loginAsGuestButton = multiuser::button("Play as Guest", 275, 150, 125, 56);
    registerNewAccountButton = multiuser::button("Register", 140, 216, 260, 50);
    for (auto part : std::vector<std::shared_ptr<platform::DisplayObject>>{
             usernameLabel, passwordLabel, rememberMeLabel, username, password, rememberMe, loginButton,
             loginAsGuestButton, registerNewAccountButton})
        addChild(part);

    loginButton->setOnClick([this] { submitLogin(); });
    loginAsGuestButton->setOnClick([this] { loginAsGuest(); });
    // Captures nothing and looks the access screen up at the moment of the tap, because either the
    // part or its screen may be null.
    registerNewAccountButton->setOnClick([] {
        VX_SoundEffects::playSound("s_ui_glb_bttn_accept");
        if (auto* p = multiuser::part(); p && p->multiplayerAccessScreen)
            p->multiplayerAccessScreen->showRegistrationForm();
    });
    // The box takes effect at once, without a login: ticking stores what the fields hold now,
    // unticking blanks the record.
    listeners_.push_back(rememberMe->addEventListener(platform::EventType::Change, [this](platform::Event&) {
        remembered_.write(rememberMe->selected(), username->text(), password->text());
    }));
    for (auto field : {username, password}) {
        listeners_.push_back(
            field->inputField->addEventListener(platform::EventType::KeyDown, [this](platform::Event& e) {
                auto& key = static_cast<platform::KeyboardEvent&>(e);
                // Enter with Shift held is ignored; plain Enter in either field does the same as
                // the login button.
                if (key.keyCode == kEnterKey && !key.shiftKey) submitLogin();
            }));
    }
    listeners_.push_back(
        username->inputField->addEventListener(platform::EventType::Change, [this](platform::Event&) {
            if (!filling_) remembered_.userNameEdited(username->text());
        }));
    listeners_.push_back(
        password->inputField->addEventListener(platform::EventType::Change, [this](platform::Event&) {
            // While a digest is held the field shows the placeholder, so an edit of it would yield
            // stars mixed with new letters. The first edit therefore drops the digest and empties
            // the field; later edits return here, as no digest is held any more.
            if (filling_ || !remembered_.holdsDigest()) return;
            remembered_.passwordEdited();
            filling_ = true;
            password->setText("");
            filling_ = false;
        }));
}

// Defined here because Store is complete only in this file, and the unique_ptr needs the full type
// to delete it.
VX_LoginForm::~VX_LoginForm() = default;

void VX_LoginForm::showLoginForm() {
    const auto fields = remembered_.showLoginForm();
    // Without the flag, a change event from setting the placeholder would look like a password
    // edit and drop the digest that was just loaded.
    filling_ = true;
    username->setText(fields.userName);
    password->setText(fields.password);
    filling_ = false;
    rememberMe->setSelected(fields.remembered);
    username->setFocus();
}

// The record is written before the client is looked up, so the box's choice is kept even when
// there is no client and no login follows.
void VX_LoginForm::submitLogin() {
    const std::string name = username->text();
    remembered_.write(rememberMe->selected(), name, password->text());
    VX_SoundEffects::playSound("s_ui_glb_bttn_accept");
    auto* c = multiuser::client();
    if (!c) return;
    c->logUserIn(name, remembered_.loginDigest(name, password->text()));
    if (auto* p = multiuser::part()) p->switchScreen("connectScreen");
}

// Leaves the remembered login and the fields as they are, and stays on the current screen.
void VX_LoginForm::loginAsGuest() {
    VX_SoundEffects::playSound("s_ui_glb_bttn_accept");
    if (auto* c = multiuser::client()) c->logUserIn("guest", "");
}

void VX_LoginForm::destruct() {
    // The list does not say which object an id came from, so each id is tried on both fields and
    // the box. This has to run before the fields are destroyed below.
    for (auto id : listeners_) {
        if (username) username->inputField->removeEventListener(id);
        if (password) password->inputField->removeEventListener(id);
        if (rememberMe) rememberMe->removeEventListener(id);
    }
    listeners_.clear();
    if (rememberMe) rememberMe->deconstruct();
    RM::destruct(username);
    RM::destruct(password);
    RM::destruct(loginButton);
    RM::destruct(loginAsGuestButton);
    RM::destruct(registerNewAccountButton);
    RM::dispose(this);
}

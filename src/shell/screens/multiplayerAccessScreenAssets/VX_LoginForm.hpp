#pragma once

#include "platform/display/Shape.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_RememberedLogin.hpp"

#include <memory>

class VX_TextInputField;
class VX_TouchButton;
class Zeph_TouchCheckBox;
namespace platform {
class LocalStore;
class TextField;
}  // namespace platform

// The login form: user name, password, the remembered-login box, login, guest login and
// the way to the registration form.
class VX_LoginForm : public platform::Sprite {
public:
    explicit VX_LoginForm(platform::LocalStore& store);
    ~VX_LoginForm() override;

    // Fills the fields from the remembered login.
    void showLoginForm();
    void submitLogin();
    void loginAsGuest();
    void destruct() override;

    std::shared_ptr<VX_TextInputField> username, password;
    std::shared_ptr<Zeph_TouchCheckBox> rememberMe;
    std::shared_ptr<VX_TouchButton> loginButton, loginAsGuestButton, registerNewAccountButton;
    std::shared_ptr<platform::TextField> usernameLabel, passwordLabel, rememberMeLabel;

private:
    class Store;
    std::unique_ptr<Store> store_;
    VX_RememberedLogin remembered_;
    std::vector<platform::EventListenerId> listeners_;
    bool filling_ = false;
};

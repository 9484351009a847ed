#pragma once

#include "platform/display/Shape.hpp"
#include "shell/account/VX_Registration.hpp"

#include <memory>
#include <vector>

class VX_TextInputField;
class VX_TouchButton;
class Zeph_TouchCheckBox;
namespace platform {
class TextField;
}

// The registration form, the access screen's second panel: checks its fields on the
// device, then borrows a guest login to send the "Registration" request.
class VX_RegistrationForm : public platform::Sprite {
public:
    static inline const std::string kEulaLink =
        "<a href='event:eula'><u>Read the licence agreement</u></a>";

    VX_RegistrationForm();

    // Empties the four fields and unticks the agreement; the newsletter box keeps its state.
    void showRegistrationForm();
    void hideRegistrationForm();
    void submitRegistration();
    // What the fields hold now.
    VX_Registration fields() const;
    void destruct() override;

    std::shared_ptr<VX_TextInputField> username, password, passwordConfirm, email;
    std::shared_ptr<Zeph_TouchCheckBox> acceptAgreement, receiveNewsletter;
    std::shared_ptr<platform::TextField> eulaLink;
    std::shared_ptr<VX_TouchButton> submitButton, cancelButton;
    std::vector<std::shared_ptr<platform::TextField>> captions;

private:
    std::vector<platform::EventListenerId> listeners_;
    platform::EventListenerId eulaListener_ = 0;
};

#pragma once

#include "shell/prompts/VX_Prompt.hpp"

#include <cstdint>
#include <memory>
#include <string>

class VX_TextInputField;
class VX_ProfilePane;
class Zeph_TouchCheckBox;
class Zeph_TouchComboBox;
class Zeph_TouchColorPicker;

// Registers the five account prompts and the player profile prompt under their class names.
void registerAccountPrompts();

// Asks the server to make a member a friend, by name.
class VX_AddFriendPrompt : public VX_Prompt {
public:
    VX_AddFriendPrompt(const std::string& title, const std::string& message, const VX_PromptParams& params);
    void addFriend();
    void destruct() override;

    std::shared_ptr<VX_TextInputField> searchForPlayerName;
    std::shared_ptr<VX_TouchButton> okButton, cancelButton, searchPlayerButton;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;
};

// Picks the avatar's portrait and colour, with a preview.
class VX_ChangeAvatarPrompt : public VX_Prompt {
public:
    VX_ChangeAvatarPrompt(const std::string& title, const std::string& message, const VX_PromptParams& params);
    void changeAvatar();
    // The avatar text OK would send now.
    std::string chosenAvatar() const;
    void destruct() override;

    std::shared_ptr<Zeph_TouchComboBox> pAvatar;
    std::shared_ptr<Zeph_TouchColorPicker> pColor;
    std::shared_ptr<VX_ProfilePane> profilePane;
    std::shared_ptr<VX_TouchButton> okButton, cancelButton;
    std::string art;
    std::uint32_t colour = 0;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;

private:
    void redrawPreview();
    std::vector<platform::EventListenerId> listeners_;
};

class VX_ChangeEmailPrompt : public VX_Prompt {
public:
    VX_ChangeEmailPrompt(const std::string& title, const std::string& message, const VX_PromptParams& params);
    void changeEmail();
    void destruct() override;

    std::shared_ptr<VX_TextInputField> emailAddress;
    std::shared_ptr<VX_TouchButton> okButton, cancelButton;
    std::string oldEmailAddress;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;
};

class VX_ChangeNotificationSettingsPrompt : public VX_Prompt {
public:
    VX_ChangeNotificationSettingsPrompt(const std::string& title, const std::string& message,
                                        const VX_PromptParams& params);
    void changeSettings();
    void destruct() override;

    std::shared_ptr<Zeph_TouchCheckBox> receiveNews, receiveEmailNotifys;
    std::shared_ptr<VX_TouchButton> okButton, cancelButton;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;
};

// Checks the new password on the device; only the server checks the old one. Both travel
// as login digests of the account name.
class VX_ChangePasswordPrompt : public VX_Prompt {
public:
    static inline const std::string kErrorTitle = "Account Change Error";
    static inline const std::string kTooShort = "Your new password must be at least 4 characters long.";
    static inline const std::string kNoMatch = "Your new password confirmation did not match.";

    VX_ChangePasswordPrompt(const std::string& title, const std::string& message, const VX_PromptParams& params);
    void changePassword();
    void destruct() override;

    std::shared_ptr<VX_TextInputField> oldPassword, newPassword, newPasswordConfirm;
    std::shared_ptr<VX_TouchButton> okButton, cancelButton;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;
};

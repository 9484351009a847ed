#pragma once

#include "shell/prompts/VX_Prompt.hpp"

#include <memory>

class VX_TextInputField;
class Zeph_TouchCheckBox;
class Zeph_TouchComboBox;
namespace platform {
class TextField;
}

// Registers the three room prompts under their class names.
void registerRoomPrompts();

// Joins a game room as player or spectator, with the room's password when it is private.
class VX_JoinGamePrompt : public VX_Prompt {
public:
    VX_JoinGamePrompt(const std::string& title, const std::string& message, const VX_PromptParams& params);
    void joinGame();
    void destruct() override;

    std::shared_ptr<Zeph_TouchCheckBox> player, spectator;
    std::shared_ptr<platform::TextField> playerLabel, spectatorLabel;
    std::shared_ptr<VX_TextInputField> password;
    std::shared_ptr<VX_TouchButton> okButton, cancelButton;
    int roomToJoin = -1;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;

private:
    std::vector<platform::EventListenerId> listeners_;
};

// Creates a game room.
class VX_NewGamePrompt : public VX_Prompt {
public:
    VX_NewGamePrompt(const std::string& title, const std::string& message, const VX_PromptParams& params);
    void createGame();
    void destruct() override;

    std::shared_ptr<VX_TextInputField> gameRoomName, gameRoomPassword;
    std::shared_ptr<Zeph_TouchComboBox> maxPlayers, maxSpectators;
    std::shared_ptr<VX_TouchButton> okButton, cancelButton;
    // Shown under the fields when OK finds no name.
    std::shared_ptr<platform::TextField> nameMissing;
    static inline const std::string kNameMissing = "Give your game a name.";

protected:
    void setPromptParameters(const VX_PromptParams& params) override;
};

// Sends a private chat line to one user of the room.
class VX_SendPrivateMessagePrompt : public VX_Prompt {
public:
    VX_SendPrivateMessagePrompt(const std::string& title, const std::string& message,
                                const VX_PromptParams& params);
    void send();
    void destruct() override;

    std::shared_ptr<VX_TextInputField> messageToSend;
    std::shared_ptr<VX_TouchButton> okButton, cancelButton;
    int recipient = -1;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;
};

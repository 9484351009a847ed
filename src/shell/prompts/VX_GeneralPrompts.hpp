#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/prompts/VX_Prompt.hpp"

class VX_TouchButton;
class VX_StatBar;
namespace platform {
class Bitmap;
}

// Registers the general prompts under their class names.
void registerGeneralPrompts();

// A message with one OK button; Enter closes it too.
class VX_MessagePrompt : public VX_Prompt {
public:
    VX_MessagePrompt(const std::string& title, const std::string& message, const VX_PromptParams& params);
    std::shared_ptr<VX_TouchButton> okButton;
    void destruct() override;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;
};

// Up to four choices, each a button that closes the prompt and then runs its function.
class VX_ChoicePrompt : public VX_Prompt {
public:
    static constexpr unsigned kDefaultButtonHeight = 60;
    static constexpr unsigned kMinimumButtonWidth = 80;
    static constexpr int kButtonGap = 10;
    static constexpr int kRowBottomMargin = 26;
    static constexpr int kPaneWidth = 500;
    static constexpr int kPaneHeight = 300;
    static inline const std::string kDefaultFontTag = "<font size = '29'>";

    struct Choice {
        std::string label;
        std::shared_ptr<VX_TouchButton> button;
        double x = 0, y = 0, width = 0, height = 0;  // reference units
    };

    VX_ChoicePrompt(const std::string& title, const std::string& message, const VX_PromptParams& params);
    const std::vector<Choice>& choices() const { return choices_; }
    std::vector<std::pair<std::string, std::shared_ptr<VX_TouchButton>>> buttons() const override;
    void destruct() override;

    unsigned choiceButtonHeight = kDefaultButtonHeight;
    unsigned choiceButtonWidth = 0;
    std::string fontTag = kDefaultFontTag;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;
    void handleDraw() override;

private:
    void placeScaled();
    std::vector<Choice> choices_;
    bool rowLaidOut_ = false;
};

// OK and Cancel, each closing the prompt and then running its function when given.
class VX_OkOrCancelPrompt : public VX_Prompt {
public:
    VX_OkOrCancelPrompt(const std::string& title, const std::string& message, const VX_PromptParams& params);
    std::shared_ptr<VX_TouchButton> okButton;
    std::shared_ptr<VX_TouchButton> cancelButton;
    void destruct() override;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;
};

// Shown while a server request is awaited; its reply's handler closes it.
class VX_ProcessingRequestPrompt : public VX_Prompt {
public:
    static inline const std::string kTitle = "Please Wait";
    static inline const std::string kMessage = "Waiting for the game server to answer...";
    VX_ProcessingRequestPrompt(const std::string& title, const std::string& message, const VX_PromptParams& params);
    std::shared_ptr<VX_TouchButton> closeButton;
    void destruct() override;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;
};

// A hero's card: portrait, type and the three stat bars.
class VX_HeroPrompt : public VX_Prompt {
public:
    VX_HeroPrompt(const std::string& title, const std::string& message, const VX_PromptParams& params);
    std::shared_ptr<VX_TouchButton> closeButton;
    std::shared_ptr<platform::DisplayObjectContainer> profilePane;
    std::shared_ptr<platform::TextField> heroType;
    std::shared_ptr<VX_StatBar> attackStat, defenseStat, lifeStat;
    std::string portraitName;
    void destruct() override;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;
};

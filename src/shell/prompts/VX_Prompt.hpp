#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/RScaler.hpp"
#include "platform/display/Shape.hpp"
#include "shell/prompts/VX_PromptParams.hpp"

namespace platform {
class TextField;
}
class VX_TouchButton;
class VX_TextInputField;
class VX_LogTextScrollBar;

// The base of every prompt: the modal panel with a title, an HTML message and the
// prompt's own buttons or fields. Prompts are made only by the main controller, by
// class name (`VX_Main::showPrompt`), and closed only by `VX_Main::hidePrompt`.
class VX_Prompt : public RScaler {
public:
    using Factory = std::function<std::shared_ptr<VX_Prompt>(const std::string& title, const std::string& message,
                                                             const VX_PromptParams& params)>;
    // Every prompt class is found under its own class name.
    static void registerClass(const std::string& className, Factory factory);
    static bool hasClass(const std::string& className);
    static std::shared_ptr<VX_Prompt> create(const std::string& className, const std::string& title,
                                             const std::string& message, const VX_PromptParams& params);

    ~VX_Prompt() override;

    // Called by the host when Enter is pressed without Shift while this prompt is open.
    std::function<void()> onEnterPress = [] {};

    const std::string& className() const { return className_; }
    std::string titleText() const;
    std::string messageText() const;
    // The buttons a player can tap, by label (tests and the script driver tap them).
    virtual std::vector<std::pair<std::string, std::shared_ptr<VX_TouchButton>>> buttons() const;
    void destruct() override;

protected:
    VX_Prompt(std::string className, const std::string& title, const std::string& message, VX_PromptParams params,
              int paneWidth, int paneHeight);
    // Runs once, when the prompt first arrives on the stage.
    virtual void setPromptParameters(const VX_PromptParams& params) { (void)params; }
    // Places the message's scroll bar and records the authored parts (call once a subclass
    // has added its own).
    void finishLayout();
    std::shared_ptr<VX_TouchButton> makeButton(const std::string& label, double x, double y, double w, double h);
    std::uint32_t origWidth() const override { return paneWidth_; }
    std::uint32_t origHeight() const override { return paneHeight_; }

    std::shared_ptr<platform::Sprite> pane;
    std::shared_ptr<platform::TextField> promptTitle;
    std::shared_ptr<platform::TextField> promptMessage;
    // Beside the message: shown, at the top, when the message is longer than its box;
    // fully transparent (still in place) when every line shows.
    std::shared_ptr<VX_LogTextScrollBar> messageScrollBar;

public:
    const std::shared_ptr<VX_LogTextScrollBar>& scrollBar() const { return messageScrollBar; }
    const std::shared_ptr<platform::TextField>& message() const { return promptMessage; }

private:
    std::string className_;
    VX_PromptParams params_;
    int paneWidth_;
    int paneHeight_;
    void fitMessage();
    platform::EventListenerId addedListener_ = 0;
    platform::EventListenerId wheelListener_ = 0;
    bool narrowed_ = false;
    bool hookRan_ = false;
};

// Registers the prompt class T under that name, for VX_Prompt::create.
template <class T>
void registerPrompt(const std::string& name) {
    VX_Prompt::registerClass(name, [](const std::string& t, const std::string& m, const VX_PromptParams& p) {
        return std::make_shared<T>(t, m, p);
    });
}
// Closes the prompt the main controller shows, if one is shown.
void closePrompt();
// A one-line input field of a prompt's form at (x, y), `width` wide; a secret one shows dots.
std::shared_ptr<VX_TextInputField> promptField(double x, double y, double width, bool secret = false);

#pragma once

#include "foundation/RDrawClip.hpp"

#include <memory>
#include <string>
#include <vector>

class VX_TouchButton;
class VX_TextInputField;
namespace platform {
class TextField;
}

// The chat view: the conversation with its lines, the input line and the send button.
class VX_ChatPane : public RDrawClip {
public:
    static constexpr std::size_t kMaxLines = 200;  // older lines scroll away for good

    VX_ChatPane();
    // Replaces the conversation with one line.
    void resetChat(const std::string& html);
    void appendLine(const std::string& html);
    const std::vector<std::string>& lines() const { return lines_; }
    std::string inputText() const;
    void setInputText(const std::string& text);
    void setChatFocus();
    unsigned inputHeight() const { return inputHeight_; }
    void setInputHeight(unsigned h);
    void destruct() override;

    std::shared_ptr<platform::Shape> chatPane, inputPane;
    std::shared_ptr<VX_TouchButton> sendButton;
    std::shared_ptr<platform::TextField> chat_txt;
    std::shared_ptr<VX_TextInputField> input_txt;

protected:
    std::uint32_t origWidth() const override { return 400; }
    std::uint32_t origHeight() const override { return 300; }
    void handleDraw() override;

private:
    void showLines();
    std::vector<std::string> lines_;
    unsigned inputHeight_ = 40;
    // A room asks for the focus as it comes in, before it stands on the stage: the input line
    // takes it once it is there.
    bool focusWhenShown_ = false;
};

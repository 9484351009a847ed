#pragma once

#include <memory>
#include <string>

#include "foundation/AnimateProcess.hpp"
#include "foundation/RDrawClip.hpp"
#include "platform/text/TextField.hpp"

class VX_ChatInputBox;

// One line of the chat overlay above the chat box: shown for 300 frames, faded out over
// 90, then the box drops it. It takes no pointer input.
class VX_ChatMessage : public RDrawClip {
public:
    static constexpr int SHOW_FRAMES = 300;
    static constexpr int FADE_FRAMES = 90;

    VX_ChatMessage(const std::string& html, const std::shared_ptr<VX_ChatInputBox>& box);
    // Starts the show and the fade; at its end the box forgets the oldest line.
    void startLife();
    void destruct() override;

    std::shared_ptr<platform::TextField> messageField = std::make_shared<platform::TextField>();
    std::string html() const { return messageField->htmlText(); }

protected:
    std::uint32_t origWidth() const override { return 554; }
    std::uint32_t origHeight() const override { return 25; }
    void handleDraw() override;

private:
    std::weak_ptr<VX_ChatInputBox> box_;
    AnimateProcessPtr life_;
};

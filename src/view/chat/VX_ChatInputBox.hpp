#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/RDrawClip.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/text/TextField.hpp"

class VX_ChatMessage;
class VX_Engine;

// The battle's one-line chat box and the overlay of recent lines above it. The battle
// screen sizes it (setSize), places it (x, y), gives it its two layers and then calls
// redrawChatMessages; headless battles have none.
class VX_ChatInputBox : public RDrawClip {
public:
    explicit VX_ChatInputBox(VX_Engine* engine);

    // The interface layer the box is shown in, and the overlay layer (no pointer input)
    // that holds the lines.
    void setLayers(const std::shared_ptr<platform::DisplayObjectContainer>& interfaceLayer,
                   const std::shared_ptr<platform::DisplayObjectContainer>& overlayLayer);
    // Told when the box opens (true) or closes (false): the chat button's toggle, and the
    // spells button going off on opening.
    std::function<void(bool shown)> onShownChanged;

    void showChatInputBox();
    void hideChatInputBox();
    bool isShown() const { return shown_; }
    bool teamChat() const { return teamChat_; }
    void setTeamChat(bool on);

    // An arriving room message (the main controller hands over every one during a battle).
    void receiveMessage(const std::string& text, const std::string& type, const std::string& sender);
    // A notice in the overlay only, not in the chat log.
    void showOverlayMessage(const std::string& html);
    // Sends the typed text: to the room when connected, else shown here at once.
    void sendGameChatMessage(const std::string& text);
    // Into the chat log, the combined log and the overlay.
    void appendToChat(const std::string& html);
    void redrawChatMessages();
    // Where the newest overlay line's foot stands when something is shown over the box's
    // place (none: on the box's top); the lines are stacked again at once.
    void setLinesFoot(std::optional<double> y);
    // The overlay lines, newest first.
    const std::vector<std::shared_ptr<VX_ChatMessage>>& overlayChatMessages() const { return overlay_; }
    void dropOldestLine();

    std::shared_ptr<VX_TouchButton> toWhoButton;
    std::shared_ptr<VX_TouchButton> sendButton;
    std::shared_ptr<platform::TextField> inputField = std::make_shared<platform::TextField>();
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 554; }
    std::uint32_t origHeight() const override { return 40; }
    void handleDraw() override;
    void convertToBitmap() override;

private:
    void positionChatMessages();
    void setInputOpen(bool open);
    VX_Engine* engine_;
    bool shown_ = false;
    bool teamChat_ = false;
    std::weak_ptr<platform::DisplayObjectContainer> interfaceLayer_;
    std::weak_ptr<platform::DisplayObjectContainer> overlayLayer_;
    std::vector<std::shared_ptr<VX_ChatMessage>> overlay_;
    std::optional<double> linesFoot_;
    std::shared_ptr<platform::DisplayObject> chatInputPane;
    std::shared_ptr<platform::Bitmap> paneBitmap = std::make_shared<platform::Bitmap>(nullptr, true);
};

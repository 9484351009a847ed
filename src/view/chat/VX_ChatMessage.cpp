/*
 * Shows one overlay line and times its end: startLife waits, then fades the text, then has the box
 * drop its entry and leaves the display. The box sizes and draws the line before starting its
 * life.
 */
#include "view/chat/VX_ChatMessage.hpp"

#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "view/chat/VX_ChatInputBox.hpp"

using namespace platform;

namespace {
constexpr double kLineTextSize = 14;
}

VX_ChatMessage::VX_ChatMessage(const std::string& html, const std::shared_ptr<VX_ChatInputBox>& box) : box_(box) {
    initAtReferenceSize();
    mouseEnabled = false;
    mouseChildren = false;
    messageField->name = "messageField";
    TextFormat f;
    f.font = "DejaVu Sans";
    f.size = kLineTextSize;
    f.color = 0xFFFFFF;
    messageField->setDefaultTextFormat(f);
    messageField->setAutoSize(TextField::AutoSize::Left);
    messageField->selectable = false;
    messageField->mouseEnabled = false;
    messageField->setHtmlText(html);
    addChild(messageField);
    _zDraw = true;
}

void VX_ChatMessage::startLife() {
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    // life_ holds the wait first and the fade after it, so destruct stops whichever is running.
    // The callbacks hold the line weakly and do nothing once it is freed.
    life_ = Animate::onFramesElapsed(SHOW_FRAMES, [this, weak] {
        auto self = weak.lock();
        if (!self) return;
        life_ = Animate::changeMyPropToOverTime(self, "alpha", 0, FADE_FRAMES, [this, weak] {
            auto line = weak.lock();
            if (!line) return;
            // Every line lives equally long, so the one that ends is the oldest.
            if (auto box = box_.lock()) box->dropOldestLine();
            RM::removeFromDisplay(line);
        });
    });
}

void VX_ChatMessage::handleDraw() {
    const double s = myHeight / static_cast<double>(origHeight());
    messageField->scaleX = messageField->scaleY = s;
    if (s > 0) messageField->setWidth(std::round(myWidth / s));
    RDrawClip::handleDraw();
}

void VX_ChatMessage::destruct() {
    Animate::killProcess(life_);
    life_.reset();
    RDrawClip::destruct();
}

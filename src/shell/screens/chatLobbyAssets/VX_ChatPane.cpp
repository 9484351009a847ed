/*
 * Shows a scrolling conversation above an input line with a send button. Lines are kept as HTML in
 * lines_, and showLines rebuilds the whole text from them after each change and after each redraw.
 * The height of the input line drives the layout: handleDraw gives it the bottom of the pane and
 * the conversation the rest.
 */
#include "shell/screens/chatLobbyAssets/VX_ChatPane.hpp"

#include "foundation/RM.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/display/Events.hpp"
#include "platform/display/Stage.hpp"
#include "platform/text/TextField.hpp"

#include <cmath>

namespace {
constexpr double kReferenceInput = 40;
constexpr double kSendWidth = 80;
constexpr double kScrollWidth = 22;
}  // namespace

VX_ChatPane::VX_ChatPane() {
    chatPane = std::make_shared<platform::Shape>();
    inputPane = std::make_shared<platform::Shape>();
    chat_txt = std::make_shared<platform::TextField>();
    platform::TextFormat f;
    f.size = 14;
    f.color = 0xFFFFFF;
    chat_txt->setDefaultTextFormat(f);
    chat_txt->setMultiline(true);
    chat_txt->setWordWrap(true);
    input_txt = std::make_shared<VX_TextInputField>();
    sendButton = std::make_shared<VX_TouchButton>("Send");
    addChild(chatPane);
    addChild(inputPane);
    addChild(chat_txt);
    addChild(input_txt);
    addChild(sendButton);
    initAtReferenceSize();
    setZDraw(true);
    setSize(origWidth(), origHeight());
    addEventListener(platform::EventType::AddedToStage, [this](platform::Event& e) {
        // Only the pane's own arrival counts, not an event whose target is another object.
        if (e.targetObject() != this || !focusWhenShown_) return;
        // Cleared before the check below, so a request that yields to another field is dropped and
        // not repeated at the next arrival.
        focusWhenShown_ = false;
        // A field on the stage that holds the focus (a prompt's, the menu's) keeps it.
        auto* s = stage();
        auto* held = s ? s->focus() : nullptr;
        // Focus on the stage itself, or on an object no longer on this stage, does not count as
        // taken.
        if (held && held != s && held->stage() == s) return;
        input_txt->setFocus();
    });
}

void VX_ChatPane::setInputHeight(unsigned h) {
    inputHeight_ = h;
    previewDraw();
}

void VX_ChatPane::handleDraw() {
    const double w = myWidth, h = myHeight;
    // The button and the scroll strip grow with the input line: a height of 60 gives 1.5, so 120
    // and 33 pixels.
    const double k = inputHeight_ / kReferenceInput;
    const double inputTop = std::max(0.0, h - inputHeight_);
    inputPane->graphics().clear();
    inputPane->graphics().beginFill(0x000000, 0.8);
    inputPane->graphics().drawRect(0, inputTop, w, inputHeight_);
    chatPane->graphics().clear();
    chatPane->graphics().beginFill(0x000000, 0.5);
    chatPane->graphics().drawRect(0, 0, w, inputTop);
    const double send = std::floor(kSendWidth * k);
    sendButton->setSize(send, inputHeight_);
    sendButton->x = w - send;
    sendButton->y = inputTop;
    sendButton->draw();
    const double scroll = std::floor(kScrollWidth * k);
    chat_txt->x = 2;
    chat_txt->y = 2;
    chat_txt->setWidth(std::max(1.0, w - scroll - 4));
    chat_txt->setHeight(std::max(1.0, inputTop - 5));
    input_txt->setSize(std::max(1.0, w - send - 4), inputHeight_);
    input_txt->x = 2;
    input_txt->y = inputTop;
    input_txt->draw();
    RDrawClip::handleDraw();
    // A new width wraps the lines differently, so the text is set again and scrolled to its new
    // end.
    showLines();
}

void VX_ChatPane::resetChat(const std::string& html) {
    lines_.clear();
    appendLine(html);
}

void VX_ChatPane::appendLine(const std::string& html) {
    lines_.push_back(html);
    // Each call adds one line, so removing one is enough to hold the limit.
    if (lines_.size() > kMaxLines) lines_.erase(lines_.begin());
    showLines();
}

void VX_ChatPane::showLines() {
    std::string text;
    // Lines are joined as markup, unchanged; plain text has to be escaped before it is passed in.
    for (std::size_t i = 0; i < lines_.size(); ++i) text += (i ? "<br>" : "") + lines_[i];
    chat_txt->setHtmlText(text);
    chat_txt->setScrollV(chat_txt->maxScrollV());
}

std::string VX_ChatPane::inputText() const {
    return input_txt->text();
}

void VX_ChatPane::setInputText(const std::string& text) {
    input_txt->setText(text);
}

void VX_ChatPane::setChatFocus() {
    // On the stage the call below is enough; off it, the flag has the listener ask again on
    // arrival.
    focusWhenShown_ = !stage();
    input_txt->setFocus();
}

void VX_ChatPane::destruct() {
    RM::destruct(sendButton);
    RM::destruct(input_txt);
    RM::destruct(chat_txt);
    RM::destruct(chatPane);
    RM::destruct(inputPane);
    RDrawClip::destruct();
}

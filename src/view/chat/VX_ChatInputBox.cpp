/*
 * Runs the chat entry row and the stack of fading lines over it. Typed text passes through
 * sendGameChatMessage, which hands it to the room or straight to appendToChat; lines coming back
 * from the room enter at receiveMessage and end in the same appendToChat, which writes the log and
 * adds an overlay line. The stack is kept newest first, and a line whose fade ends has the box
 * drop the last entry.
 */
#include "view/chat/VX_ChatInputBox.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/FoundationArt.hpp"
#include "foundation/RM.hpp"
#include "platform/display/Stage.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "view/chat/VX_ChatLines.hpp"
#include "view/chat/VX_ChatMessage.hpp"
#include "vx/static/VX_SoundEffects.hpp"

using namespace platform;

namespace {
constexpr double kToWhoWidth = 74;
constexpr double kSendWidth = 60;
constexpr double kPaneOverlap = 4;  // the pane reaches this far under each button
constexpr double kFieldInset = 6;
constexpr double kLineShare = 25.0 / 40.0;  // an overlay line's height in box heights
constexpr double kInputTextSize = 20;

// The colour of a player of the battle by name, with its quotes; empty when none has it.
std::string colourOf(const VX_Engine* e, const std::string& name) {
    if (!e) return "";
    for (const auto& p : e->players)
        if (p && p->playerName == name) return p->playerColor;
    return "";
}
}  // namespace

VX_ChatInputBox::VX_ChatInputBox(VX_Engine* engine) : engine_(engine) {
    initAtReferenceSize();
    chatInputPane = FoundationArt::create("VX_TextInputPane");
    chatInputPane->name = "chatInputPane";
    paneBitmap->name = "chatInputPaneBitmap";
    // Only a snapshot of the pane is a child, added first so that the field and both buttons lie
    // over it; chatInputPane itself is never added to the box.
    addChild(paneBitmap);
    toWhoButton = std::make_shared<VX_TouchButton>(VX_ChatLines::toWhoLabel(false));
    toWhoButton->name = "toWhoButton";
    sendButton = std::make_shared<VX_TouchButton>("<font size = '42'>Send</font>");
    sendButton->name = "sendButton";
    inputField->name = "inputField";
    TextFormat f;
    f.font = "DejaVu Sans";
    f.size = kInputTextSize;
    f.color = 0x000000;
    inputField->setDefaultTextFormat(f);
    inputField->setHeight(kInputTextSize * 1.4);
    setInputOpen(false);
    addChild(inputField);
    addChild(toWhoButton);
    addChild(sendButton);
    // The buttons are the box's own children: they never outlive it.
    toWhoButton->setOnClick([this] {
        if (engine_ && engine_->gameType == "team") setTeamChat(!teamChat_);
    });
    sendButton->setOnClick([this] {
        // The text is copied out first because hiding the box empties the field. The box closes
        // even when the text is empty and nothing is sent.
        const std::string text = inputField->text();
        sendGameChatMessage(text);
        hideChatInputBox();
    });
    _zDraw = true;
}

void VX_ChatInputBox::setLayers(const std::shared_ptr<DisplayObjectContainer>& interfaceLayer,
                                const std::shared_ptr<DisplayObjectContainer>& overlayLayer) {
    interfaceLayer_ = interfaceLayer;
    overlayLayer_ = overlayLayer;
    if (overlayLayer) {
        overlayLayer->mouseEnabled = false;
        overlayLayer->mouseChildren = false;
    }
}

void VX_ChatInputBox::setInputOpen(bool open) {
    inputField->setType(open ? TextField::Type::Input : TextField::Type::Dynamic);
    inputField->selectable = open;
}

void VX_ChatInputBox::showChatInputBox() {
    if (auto layer = interfaceLayer_.lock()) layer->addChild(shared_from_this());
    shown_ = true;
    if (onShownChanged) onShownChanged(true);
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    // The field opens for typing a frame later. By then the box may have been freed, which the
    // weak pointer shows, or closed again, which shown_ shows; the callback then does nothing.
    Animate::onFramesElapsed(1, [this, weak] {
        if (!weak.lock() || !shown_) return;
        setInputOpen(true);
        if (auto* s = inputField->stage()) s->setFocus(inputField.get());
    });
}

void VX_ChatInputBox::hideChatInputBox() {
    // Focus is released while the box still has a stage; once it is off the display there is none
    // to ask.
    if (auto* s = stage()) s->setFocus(nullptr);
    RM::removeFromDisplay(this);
    shown_ = false;
    if (onShownChanged) onShownChanged(false);
    inputField->setText("");
    setInputOpen(false);
}

void VX_ChatInputBox::setTeamChat(bool on) {
    teamChat_ = on;
    toWhoButton->setLabel(VX_ChatLines::toWhoLabel(on));
    toWhoButton->draw();
}

void VX_ChatInputBox::receiveMessage(const std::string& text, const std::string& type, const std::string& sender) {
    const auto line = VX_ChatLines::receive(text, type, sender, colourOf(engine_, sender),
                                            engine_ ? engine_->activePlayerTeam() : 0);
    // Another team's line or an unknown type ends here, with no sound, log entry or overlay line.
    if (!line.shown) return;
    if (line.privateMessage) VX_SoundEffects::playSound(VX_SoundEffects::RECEIVE_PRIVATE_MESSAGE);
    appendToChat(line.html);
}

void VX_ChatInputBox::sendGameChatMessage(const std::string& text) {
    if (text.empty() || !engine_ || !engine_->VXMain) return;
    const std::string line = VX_ChatLines::sendLine(engine_->activePlayerColor(), engine_->myName(), text, teamChat_,
                                                    engine_->activePlayerTeam());
    if (engine_->isConnected()) {
        // The room hands the line back to its sender too, through receiveMessage.
        if (auto* server = engine_->server()) server->sendPublicMessage(line);
        return;
    }
    appendToChat(line);
}

void VX_ChatInputBox::appendToChat(const std::string& html) {
    if (engine_ && engine_->log) engine_->log->appendToChat(html);
    showOverlayMessage(html);
}

void VX_ChatInputBox::showOverlayMessage(const std::string& html) {
    auto self = std::static_pointer_cast<VX_ChatInputBox>(shared_from_this());
    // The line keeps only a weak reference to the box that owns it, so the two do not keep each
    // other alive.
    auto line = std::make_shared<VX_ChatMessage>(VX_ChatLines::overlayHtml(html), self);
    line->setSize(myWidth, std::floor(myHeight * kLineShare));
    // The newest line goes to the front; positionChatMessages and dropOldestLine both rely on this
    // order.
    overlay_.insert(overlay_.begin(), line);
    if (auto layer = overlayLayer_.lock()) layer->addChild(line);
    line->draw();
    positionChatMessages();
    line->startLife();
}

void VX_ChatInputBox::dropOldestLine() {
    if (overlay_.empty()) return;
    // The line may be the one whose fade ends now: it is freed at the end of the frame.
    RM::deferRelease(overlay_.back());
    overlay_.pop_back();
}

void VX_ChatInputBox::redrawChatMessages() {
    for (auto& line : overlay_) {
        line->setSize(myWidth, std::floor(myHeight * kLineShare));
        line->draw();
    }
    positionChatMessages();
}

void VX_ChatInputBox::setLinesFoot(std::optional<double> y) {
    linesFoot_ = y;
    positionChatMessages();
}

void VX_ChatInputBox::positionChatMessages() {
    // Y grows downward, so the smaller value keeps the lines from starting below the box's top.
    // With the box at 500 and 40 high, no foot gives lines at 475, 450 and so on; a foot of 440
    // gives 415 first, while 600 is cut to 500.
    double y = linesFoot_ ? std::min(*linesFoot_, this->y) : this->y;
    for (auto& line : overlay_) {
        const double slot = std::floor(myHeight * kLineShare);
        y -= slot;
        line->x = this->x;
        line->y = y;
    }
}

void VX_ChatInputBox::handleDraw() {
    const double s = myHeight / static_cast<double>(origHeight());
    toWhoButton->setSize(std::floor(kToWhoWidth * s), myHeight);
    sendButton->setSize(std::floor(kSendWidth * s), myHeight);
    toWhoButton->draw();
    sendButton->draw();
    // With buttons drawn 74 and 60 wide in a box of 554 by 40, the pane is 554 - 74 - 60 + 8 = 428
    // wide from x 70, and Send starts at 70 + 428 - 4 = 494, ending flush at 554.
    const double paneWidth = myWidth - toWhoButton->drawWidth() - sendButton->drawWidth() + 2 * kPaneOverlap;
    const double paneX = toWhoButton->drawWidth() - kPaneOverlap;
    chatInputPane->setWidth(std::max(1.0, paneWidth));
    chatInputPane->setHeight(std::max(1.0, static_cast<double>(myHeight)));
    paneBitmap->x = paneX;
    sendButton->x = paneX + paneWidth - kPaneOverlap;
    toWhoButton->x = 0;
    // The field is scaled, so its width is given in unscaled units: at twice the reference size
    // the pane is 848 wide and the field gets (848 - 8) / 2 = 420. The check avoids dividing by a
    // zero scale.
    if (s > 0) {
        inputField->scaleX = inputField->scaleY = s;
        inputField->setWidth(std::max(1.0, std::round((paneWidth - 2 * kPaneOverlap) / s)));
    }
    inputField->x = paneX + kFieldInset;
    inputField->y = (myHeight - inputField->height() * s) / 2;
    RDrawClip::handleDraw();
}

void VX_ChatInputBox::convertToBitmap() {
    const auto& scratch = drawContainer();
    // The pane enters the scratch container only for the snapshot and is taken out below, which
    // leaves the container empty for the next one.
    scratch->addChild(chatInputPane);
    if (paneBitmap->bitmapData()) paneBitmap->bitmapData()->dispose();
    paneBitmap->setBitmapData(snapClip(*scratch));
    RM::removeAllChildren(scratch.get());
}

void VX_ChatInputBox::destruct() {
    for (auto& line : overlay_) RM::destruct(line);
    overlay_.clear();
    RM::destruct(toWhoButton);
    RM::destruct(sendButton);
    RM::destruct(inputField);
    RM::destruct(chatInputPane);
    RM::destruct(paneBitmap);
    onShownChanged = nullptr;
    RDrawClip::destruct();
}

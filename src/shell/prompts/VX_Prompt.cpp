/*
 * Supplies the common frame of the dialogs: a registry that creates them by name, the pane with
 * title and scrolling message, and the teardown. A derived constructor adds its controls and calls
 * finishLayout, which fits the scroll bar and records the layout. The first time the prompt
 * reaches the stage, setPromptParameters is called with the stored parameters. destruct undoes the
 * listeners and releases the parts, after the derived class has released its own.
 */
#include "shell/prompts/VX_Prompt.hpp"

#include <map>

#include "foundation/RM.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/display/Events.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_Main.hpp"
#include "view/VX_LogWindow.hpp"

namespace {

std::map<std::string, VX_Prompt::Factory>& registry() {
    // Created on first use, so a registration made during static initialisation in another source
    // file still finds a live map.
    static std::map<std::string, VX_Prompt::Factory> r;
    return r;
}

constexpr double kMargin = 16;
constexpr double kTitleHeight = 40;
constexpr std::uint32_t kPaneColour = 0x1E1A2A;
constexpr std::uint32_t kPaneEdge = 0xD9A441;
constexpr std::uint32_t kTitleColour = 0xFFCC66;
constexpr std::uint32_t kMessageColour = 0xE8D9B5;
constexpr double kScrollBarWidth = 12;
constexpr double kScrollBarGap = 2;

}  // namespace

void VX_Prompt::registerClass(const std::string& className, Factory factory) {
    // Registering a name again replaces its earlier factory.
    registry()[className] = std::move(factory);
}

bool VX_Prompt::hasClass(const std::string& className) { return registry().count(className) != 0; }

std::shared_ptr<VX_Prompt> VX_Prompt::create(const std::string& className, const std::string& title,
                                             const std::string& message, const VX_PromptParams& params) {
    auto it = registry().find(className);
    // An unknown name gives null, which the caller has to check.
    return it == registry().end() ? nullptr : it->second(title, message, params);
}

VX_Prompt::VX_Prompt(std::string className, const std::string& title, const std::string& message,
                     VX_PromptParams params, int paneWidth, int paneHeight)
    : className_(std::move(className)), params_(std::move(params)), paneWidth_(paneWidth), paneHeight_(paneHeight) {
    pane = std::make_shared<platform::Sprite>();
    pane->name = "pane";
    pane->graphics().lineStyle(3, kPaneEdge);
    pane->graphics().beginFill(kPaneColour, 0.96);
    pane->graphics().drawRoundRect(0, 0, paneWidth, paneHeight, 24);
    addChild(pane);

    platform::TextFormat titleFormat;
    titleFormat.font = "DejaVu Sans";
    titleFormat.size = 22;
    titleFormat.bold = true;
    titleFormat.color = kTitleColour;
    titleFormat.align = "center";
    promptTitle = std::make_shared<platform::TextField>();
    promptTitle->name = "promptTitle";
    promptTitle->setDefaultTextFormat(titleFormat);
    promptTitle->x = kMargin;
    promptTitle->y = kMargin;
    promptTitle->setWidth(paneWidth - 2 * kMargin);
    promptTitle->setHeight(kTitleHeight);
    if (!title.empty()) promptTitle->setText(title);
    addChild(promptTitle);

    // Starts from the title's format, so the font and the centring carry over; size, weight and
    // colour are then changed.
    platform::TextFormat messageFormat = titleFormat;
    messageFormat.size = 16;
    messageFormat.bold = false;
    messageFormat.color = kMessageColour;
    promptMessage = std::make_shared<platform::TextField>();
    promptMessage->name = "promptMessage";
    promptMessage->setDefaultTextFormat(messageFormat);
    promptMessage->setWordWrap(true);
    promptMessage->setMultiline(true);
    promptMessage->x = kMargin;
    promptMessage->y = kMargin + kTitleHeight + 8;
    promptMessage->setWidth(paneWidth - 2 * kMargin);
    // Leaves 100 for the buttons: a 300-high pane gives 300 - 40 - 32 - 100 = 128, so the message
    // spans 64 to 192.
    promptMessage->setHeight(paneHeight - kTitleHeight - 2 * kMargin - 100);
    // Links in every prompt's message look as the program's links do.
    if (VX_Main::VXMain && VX_Main::VXMain->style) promptMessage->setStyleSheet(VX_Main::VXMain->style);
    if (!message.empty()) promptMessage->setHtmlText(message);
    addChild(promptMessage);

    messageScrollBar = std::make_shared<VX_LogTextScrollBar>();
    messageScrollBar->name = "messageScrollBar";
    messageScrollBar->bind(promptMessage);
    addChild(messageScrollBar);
    wheelListener_ = promptMessage->addEventListener(platform::EventType::MouseWheel, [this](platform::Event& e) {
        if (!messageScrollBar || !promptMessage) return;
        const int delta = static_cast<platform::MouseEvent&>(e).delta;
        // A positive delta moves towards the top, since it is subtracted from the current line.
        messageScrollBar->scrollTo(promptMessage->scrollV() - VX_LogTextScrollBar::WHEEL_LINES * delta);
    });

    // The hook waits for the stage because a virtual call from this constructor would not reach
    // the derived override, whose controls do not exist yet. hookRan_ keeps it to one run, even if
    // the prompt is taken off and added again.
    addedListener_ = addEventListener(platform::EventType::AddedToStage, [this](platform::Event&) {
        if (hookRan_) return;
        hookRan_ = true;
        if (promptTitle) promptTitle->mouseEnabled = false;
        setPromptParameters(params_);
    });
}

VX_Prompt::~VX_Prompt() = default;

void VX_Prompt::finishLayout() {
    // Fitting comes first, so that the captured layout holds the narrowed message and the placed
    // bar.
    fitMessage();
    captureLayout();
}

void VX_Prompt::fitMessage() {
    if (!promptMessage || !messageScrollBar) return;
    // A message longer than its box gives up a strip on its right for the bar.
    const bool longer = promptMessage->maxScrollV() > 1;
    // narrowed_ lets the strip be taken only once, however often this runs. On a 500-wide pane the
    // message goes from 468 to 454, and the bar spans 472 to 484, ending where the message used to
    // end.
    if (longer && !narrowed_) {
        narrowed_ = true;
        promptMessage->setWidth(promptMessage->width() - kScrollBarWidth - kScrollBarGap);
    }
    messageScrollBar->x = promptMessage->x + promptMessage->width() + kScrollBarGap;
    messageScrollBar->y = promptMessage->y;
    messageScrollBar->setSize(kScrollBarWidth, promptMessage->height());
    messageScrollBar->scrollTo(1);
    // Measured again, as narrowing can change the line count. A bar that is not needed is made
    // transparent and stays a child.
    messageScrollBar->alpha = promptMessage->maxScrollV() > 1 ? 1 : 0;
}

std::string VX_Prompt::titleText() const { return promptTitle ? promptTitle->text() : ""; }

std::string VX_Prompt::messageText() const { return promptMessage ? promptMessage->text() : ""; }

std::vector<std::pair<std::string, std::shared_ptr<VX_TouchButton>>> VX_Prompt::buttons() const {
    std::vector<std::pair<std::string, std::shared_ptr<VX_TouchButton>>> out;
    // Looks at direct children only and returns them in child order; a button nested inside
    // another container is not found.
    for (const auto& child : children())
        if (auto b = std::dynamic_pointer_cast<VX_TouchButton>(child)) out.emplace_back(b->label(), b);
    return out;
}

std::shared_ptr<VX_TouchButton> VX_Prompt::makeButton(const std::string& label, double x, double y, double w,
                                                      double h) {
    auto b = std::make_shared<VX_TouchButton>(label);
    b->setSize(w, h);
    b->x = x;
    b->y = y;
    addChild(b);
    return b;
}

void VX_Prompt::destruct() {
    removeEventListener(addedListener_);
    // The Enter handler and the parameters hold caller functions; clearing them lets go of
    // whatever those functions captured.
    onEnterPress = nullptr;
    params_ = {};
    RM::destruct(pane);
    RM::destruct(promptTitle);
    if (promptMessage) promptMessage->removeEventListener(wheelListener_);
    // The bar is bound to the message field, so it is released before the field goes.
    if (messageScrollBar) messageScrollBar->release();
    RM::destruct(messageScrollBar);
    RM::destruct(promptMessage);
    RScaler::destruct();
}

void closePrompt() {
    if (VX_Main::VXMain) VX_Main::VXMain->hidePrompt();
}

// Unlike makeButton, this does not add the field to a prompt; the caller must do so.
std::shared_ptr<VX_TextInputField> promptField(double x, double y, double width, bool secret) {
    constexpr double kFieldHeight = 40;
    auto f = std::make_shared<VX_TextInputField>();
    f->setSize(width, kFieldHeight);
    f->x = x;
    f->y = y;
    if (secret) f->setDisplayAsPassword(true);
    return f;
}

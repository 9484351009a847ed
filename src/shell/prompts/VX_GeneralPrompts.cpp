/*
 * Builds five ready-made dialogs on top of VX_Prompt: a message, a choice row, OK or cancel, a
 * wait notice and a hero card. Each constructor creates the controls at fixed pane coordinates and
 * calls finishLayout; setPromptParameters runs later, when the prompt is first put on the stage,
 * and wires the clicks from the caller's parameters. Clicks that carry a caller's function go
 * through closeThen, so the prompt is gone before that function runs and may open another. Each
 * destruct releases its own controls first and then hands over to the base class.
 */
#include "shell/prompts/VX_GeneralPrompts.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/RM.hpp"
#include "foundation/VX_StatBar.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_Main.hpp"

namespace {

constexpr int kMessagePaneWidth = 500;
constexpr int kMessagePaneHeight = 300;
constexpr double kButtonWidth = 115;
constexpr double kButtonHeight = 60;
// Measured from the pane's lower edge up to the button's top: on the 300-high pane a 60-high
// button starts at 220 and ends at 280.
constexpr double kButtonBottom = 80;
constexpr std::uint32_t kHeroColour = 0xFF8000;

// The chosen function runs from a copy after the prompt is closed: closing releases
// the prompt and the record that held the function.
void closeThen(const std::function<void()>& fn) {
    std::function<void()> call = fn;
    closePrompt();
    // Calling an empty std::function would throw, so an empty one is skipped and the prompt just
    // closes.
    if (call) call();
}

}  // namespace

void registerGeneralPrompts() {
    // The string is the key by which a caller asks for the prompt, so it must stay equal to the
    // name that callers use, even if the C++ class is renamed.
    registerPrompt<VX_MessagePrompt>("VX_MessagePrompt");
    registerPrompt<VX_ChoicePrompt>("VX_ChoicePrompt");
    registerPrompt<VX_OkOrCancelPrompt>("VX_OkOrCancelPrompt");
    registerPrompt<VX_ProcessingRequestPrompt>("VX_ProcessingRequestPrompt");
    registerPrompt<VX_HeroPrompt>("VX_HeroPrompt");
}

// ---- message ----

VX_MessagePrompt::VX_MessagePrompt(const std::string& title, const std::string& message,
                                   const VX_PromptParams& params)
    : VX_Prompt("VX_MessagePrompt", title, message, params, kMessagePaneWidth, kMessagePaneHeight) {
    okButton = makeButton("OK", (kMessagePaneWidth - kButtonWidth) / 2, kMessagePaneHeight - kButtonBottom,
                          kButtonWidth, kButtonHeight);
    okButton->name = "okButton";
    finishLayout();
}

void VX_MessagePrompt::setPromptParameters(const VX_PromptParams&) {
    // Enter and the button do the same thing, and neither handler captures the prompt, so closing
    // cannot leave them with a dangling pointer.
    onEnterPress = [] { closePrompt(); };
    okButton->setOnClick([] { closePrompt(); });
    if (VX_Main::VXMain) promptMessage->setStyleSheet(VX_Main::VXMain->style);
}

void VX_MessagePrompt::destruct() {
    RM::destruct(okButton);
    VX_Prompt::destruct();
}

// ---- choice ----

VX_ChoicePrompt::VX_ChoicePrompt(const std::string& title, const std::string& message, const VX_PromptParams& params)
    : VX_Prompt("VX_ChoicePrompt", title, message, params, kPaneWidth, kPaneHeight) {
    // Runs before any choice button exists, so the buttons are not part of the layout taken here;
    // placeScaled sizes and places them itself.
    finishLayout();
    choiceButtonWidth = static_cast<unsigned>(params.number("choiceButtonWidth", choiceButtonWidth));
    choiceButtonHeight = static_cast<unsigned>(params.number("choiceButtonHeight", choiceButtonHeight));
    if (params.has("fontTag")) fontTag = params.text("fontTag");
    // A choice needs both its label and its function, and gaps are closed up: with c1 and c3
    // complete but c2 missing its function, the row holds two neighbouring buttons, c1 first.
    for (int n = 1; n <= 4; ++n) {
        const std::string label = "c" + std::to_string(n) + "Label";
        const std::string func = "c" + std::to_string(n) + "Func";
        if (!params.has(label) || !params.hasFunction(func)) continue;
        Choice c;
        c.label = params.text(label);
        c.button = std::make_shared<VX_TouchButton>(fontTag + c.label);
        // The handler owns a copy of the function, so it does not depend on the parameters staying
        // alive.
        c.button->setOnClick([fn = params.function(func)] { closeThen(fn); });
        addChild(c.button);
        choices_.push_back(std::move(c));
    }
    // Enter takes the first choice, as a tap on it would.
    if (!choices_.empty()) {
        // A weak pointer keeps the Enter handler from holding the button alive after destruct has
        // cleared choices_.
        std::weak_ptr<VX_TouchButton> first = choices_.front().button;
        onEnterPress = [first] {
            auto b = first.lock();
            if (!b || !b->isEnabled()) return;
            const RClickCallback click = b->onClick();  // the click closes the prompt and this with it
            click();
        };
    }
}

// Measures the row once in reference units, without the screen scale. The first loop sizes each
// button and lays them end to end from x = 0; the second shifts them all so that the row is
// centred. placeScaled then turns the stored figures into the real positions.
void VX_ChoicePrompt::setPromptParameters(const VX_PromptParams&) {
    double runningX = 0;
    for (Choice& c : choices_) {
        // Width 0 means that each button is fitted to its own label, no narrower than
        // kMinimumButtonWidth; any other value gives all buttons the same width.
        if (choiceButtonWidth == 0) {
            c.button->setWidthToHTMLText(fontTag + c.label, choiceButtonHeight, kMinimumButtonWidth);
        } else {
            c.button->setSize(choiceButtonWidth, choiceButtonHeight);
        }
        c.button->forceDraw();
        c.x = runningX;
        c.width = c.button->drawWidth();
        c.height = c.button->drawHeight();
        runningX += c.width + kButtonGap;
    }
    double rowWidth = 0;
    for (const Choice& c : choices_) rowWidth += c.width;
    if (!choices_.empty()) rowWidth += kButtonGap * (static_cast<double>(choices_.size()) - 1);
    // Three buttons 100 wide make a row of 300 + 2 * 10 = 320, so left is (500 - 320) / 2 = 90 and
    // the buttons start at 90, 200 and 310.
    const double left = std::trunc((kPaneWidth - rowWidth) / 2);
    // The cast matters: int minus unsigned is unsigned, and a button height above the pane's would
    // wrap to a huge number. With the default height of 60 the top is 300 - 60 - 26 = 214.
    const double top = static_cast<double>(kPaneHeight) - choiceButtonHeight - kRowBottomMargin;
    for (Choice& c : choices_) {
        c.x += left;
        c.y = top;
    }
    rowLaidOut_ = true;
    placeScaled();
}

void VX_ChoicePrompt::placeScaled() {
    // Before setPromptParameters has measured the row the stored widths are 0, and sizing from
    // them would collapse the buttons.
    if (!rowLaidOut_) return;
    const double s = myScaleX;
    // The row shows its labels at one size: the size the label with the least room allows.
    double shared = 0;
    for (Choice& c : choices_) {
        // Drops the limit set by the previous pass, so that the scale read below belongs to the
        // label at its new size and not to an older, smaller row.
        c.button->setMaxLabelScale(0);
        c.button->setSize(std::trunc(c.width * s), std::trunc(c.height * s));
        c.button->forceDraw();
        // Takes the smallest positive scale: 1, 0.8 and 0.9 give 0.8. A scale of 0 is ignored, as
        // it would otherwise win every comparison.
        if (c.button->labelScale() > 0) shared = shared > 0 ? std::min(shared, c.button->labelScale()) : c.button->labelScale();
    }
    for (Choice& c : choices_) {
        c.button->setMaxLabelScale(shared);
        c.button->draw();
        // Computed from the stored reference position each time, so rounding does not build up
        // over repeated resizes.
        c.button->x = std::trunc(c.x * s);
        c.button->y = std::trunc(c.y * s);
    }
}

void VX_ChoicePrompt::handleDraw() {
    // The row is rescaled on each draw, because the scale may have changed since the last one.
    placeScaled();
    VX_Prompt::handleDraw();
}

std::vector<std::pair<std::string, std::shared_ptr<VX_TouchButton>>> VX_ChoicePrompt::buttons() const {
    std::vector<std::pair<std::string, std::shared_ptr<VX_TouchButton>>> out;
    for (const Choice& c : choices_) out.emplace_back(c.label, c.button);
    return out;
}

void VX_ChoicePrompt::destruct() {
    for (Choice& c : choices_) RM::destruct(c.button);
    choices_.clear();
    VX_Prompt::destruct();
}

// ---- OK or cancel ----

VX_OkOrCancelPrompt::VX_OkOrCancelPrompt(const std::string& title, const std::string& message,
                                         const VX_PromptParams& params)
    : VX_Prompt("VX_OkOrCancelPrompt", title, message, params, kMessagePaneWidth, kMessagePaneHeight) {
    const double y = kMessagePaneHeight - kButtonBottom;
    // The two buttons sit 10 to each side of the pane's middle: OK spans 125 to 240 and Cancel
    // starts at 260.
    okButton = makeButton("OK", kMessagePaneWidth / 2.0 - kButtonWidth - 10, y, kButtonWidth, kButtonHeight);
    okButton->name = "okButton";
    cancelButton = makeButton("Cancel", kMessagePaneWidth / 2.0 + 10, y, kButtonWidth, kButtonHeight);
    cancelButton->name = "cancelButton";
    finishLayout();
}

void VX_OkOrCancelPrompt::setPromptParameters(const VX_PromptParams& params) {
    auto ok = params.function("okFunction");
    auto cancel = params.function("cancelFunction");
    // Enter counts as OK. Each handler holds its own copy of the function, so closing the prompt
    // through one does not affect the call it makes.
    onEnterPress = [ok] { closeThen(ok); };
    okButton->setOnClick([ok] { closeThen(ok); });
    cancelButton->setOnClick([cancel] { closeThen(cancel); });
    if (params.has("okLabel")) okButton->changeLabel(params.text("okLabel"));
    if (params.has("cancelLabel")) cancelButton->changeLabel(params.text("cancelLabel"));
}

void VX_OkOrCancelPrompt::destruct() {
    RM::destruct(okButton);
    RM::destruct(cancelButton);
    VX_Prompt::destruct();
}

// ---- processing ----

VX_ProcessingRequestPrompt::VX_ProcessingRequestPrompt(const std::string&, const std::string&,
                                                       const VX_PromptParams& params)
    : VX_Prompt("VX_ProcessingRequestPrompt", kTitle, kMessage, params, kMessagePaneWidth, kMessagePaneHeight) {
    // The title and message arguments are ignored in favour of kTitle and kMessage. No Enter
    // handler is assigned in this class, so giving up the wait takes the button.
    closeButton = makeButton("Close", (kMessagePaneWidth - kButtonWidth) / 2, kMessagePaneHeight - kButtonBottom,
                             kButtonWidth, kButtonHeight);
    closeButton->name = "closeButton";
    finishLayout();
}

void VX_ProcessingRequestPrompt::setPromptParameters(const VX_PromptParams& params) {
    // "onClose": the player gave up the wait (the request's late reply is then dropped).
    closeButton->setOnClick([fn = params.function("onClose")] { closeThen(fn); });
}

void VX_ProcessingRequestPrompt::destruct() {
    RM::destruct(closeButton);
    VX_Prompt::destruct();
}

// ---- hero ----

VX_HeroPrompt::VX_HeroPrompt(const std::string& title, const std::string& message, const VX_PromptParams& params)
    : VX_Prompt("VX_HeroPrompt", title, message, params, 560, 340) {
    profilePane = std::make_shared<platform::DisplayObjectContainer>();
    profilePane->x = 20;
    profilePane->y = 70;
    addChild(profilePane);
    heroType = std::make_shared<platform::TextField>();
    heroType->x = 20;
    heroType->y = 190;
    heroType->setWidth(120);
    heroType->setHeight(30);
    addChild(heroType);
    attackStat = std::make_shared<VX_StatBar>(true, "strength");
    defenseStat = std::make_shared<VX_StatBar>(true, "defense");
    lifeStat = std::make_shared<VX_StatBar>(true, "life");
    int i = 0;
    // The bars start at x = 160, 260 and 360; at 87 wide that leaves 13 between neighbours.
    for (auto* bar : {&attackStat, &defenseStat, &lifeStat}) {
        (*bar)->setSize(87, 33);
        (*bar)->x = 160 + 100.0 * i++;
        (*bar)->y = 250;
        addChild(*bar);
    }
    // Makes room for the portrait on the left and ends 20 short of the 560-wide pane. It must come
    // before finishLayout, which places the scroll bar by the message's position and width.
    promptMessage->x = 160;
    promptMessage->setWidth(380);
    closeButton = makeButton("Close", 560 - kButtonWidth - 20, 340 - 70, kButtonWidth, 50);
    closeButton->name = "closeButton";
    finishLayout();
}

void VX_HeroPrompt::setPromptParameters(const VX_PromptParams& params) {
    promptMessage->mouseEnabled = false;
    closeButton->setOnClick([] { closePrompt(); });
    // An asset "Knight" looks up the art "Knight_Profile". When the library has no such art the
    // pane stays empty and the rest of the card is still filled in.
    portraitName = params.text("asset") + "_Profile";
    auto portrait = platform::ArtLibrary::instance().create(portraitName);
    if (portrait) {
        RDrawClip::tintClip(portrait.get(), kHeroColour, 0);
        profilePane->addChild(portrait);
    }
    heroType->setText(params.text("type"));
    attackStat->setStatText(params.text("strength"));
    defenseStat->setStatText(params.text("defense"));
    lifeStat->setStatText(params.text("life"));
    for (auto* bar : {&attackStat, &defenseStat, &lifeStat}) (*bar)->draw();
}

void VX_HeroPrompt::destruct() {
    RM::destruct(closeButton);
    RM::destruct(profilePane);
    RM::destruct(heroType);
    RM::destruct(attackStat);
    RM::destruct(defenseStat);
    RM::destruct(lifeStat);
    VX_Prompt::destruct();
}

/*
 * Keeps three drawn buttons and a text field in step with plain model values that other code
 * writes. A listener calls sync before each render while the pane is on the stage, and handleDraw
 * calls it too, so a change to the model needs no notification. Taps travel the other way, from
 * the drawn button to the model button's click. The listener and the tap handlers hold a raw
 * pointer to the pane, so the listener must be removed before the pane goes away.
 */
#include "view/VX_SpellActionsPane.hpp"

#include "foundation/RM.hpp"
#include "view/VX_HudArt.hpp"

using namespace platform;

namespace {
// Compares before it acts, so repeated calls with an unchanged model do nothing. If the model
// turns invisible while the view sits in slot 6, the first call takes it out and the next finds
// nothing to do.
void mirror(VX_9Block& pane, const std::shared_ptr<VX_TouchButton>& view, const VX_PanelButton& model, unsigned slot) {
    const bool shown = model.visible;
    const bool inSlot = pane.menuItems.size() > slot && pane.menuItems[slot] == view;
    if (shown && !inSlot) pane.addMenuItemAt(view, slot);
    if (!shown && inSlot) pane.removeMenuItem(view.get());
    if (view->isEnabled() != model.enabled) view->setIsEnabled(model.enabled);
}
}  // namespace

VX_SpellActionsPane::VX_SpellActionsPane() {
    initAtReferenceSize();
    vxhud::ensureArtRegistered();
    castButtonView = std::make_shared<VX_TouchButton>("", "confirm_icon");
    discardButtonView = std::make_shared<VX_TouchButton>("", "trash_icon");
    cancelButtonView = std::make_shared<VX_TouchButton>("", "cancel_icon");
    castButtonView->name = "castSpellButton";
    discardButtonView->name = "discardSpellButton";
    cancelButtonView->name = "cancelButton";
    // The rules' button decides, at the moment of the tap, whether it acts.
    castButtonView->setOnClick([this] { castSpellButton.click(); });
    discardButtonView->setOnClick([this] { discardSpellButton.click(); });
    cancelButtonView->setOnClick([this] { cancelButton.click(); });
    instructionsField = vxhud::textField(14, vxhud::PARCHMENT, false, vxhud::SERIF);
    instructionsField->name = "instructions";
    instructionsField->setAutoSize(TextField::AutoSize::None);
    instructionsField->setMultiline(true);
    instructionsField->setWordWrap(true);
    // With the 5 unit offset set in handleDraw, 224 leaves an equal margin on the right: 5 + 224 +
    // 5 = 234.
    instructionsField->setWidth(224);
    instructionsField->setHeight(150);
    addChild(instructionsField);
    addMenuItemAt(castButtonView, CAST_SLOT);
    addMenuItemAt(discardButtonView, DISCARD_SLOT);
    addMenuItemAt(cancelButtonView, CANCEL_SLOT);
    syncId_ = FrameClock::instance().addListener(FrameClock::Phase::PreRender, [this] {
        if (stage()) sync();
    });
}

// Covers a pane that is destroyed without destruct having run; after destruct the id is already 0.
VX_SpellActionsPane::~VX_SpellActionsPane() { FrameClock::instance().removeListener(syncId_); }

void VX_SpellActionsPane::sync() {
    mirror(*this, castButtonView, castSpellButton, CAST_SLOT);
    mirror(*this, discardButtonView, discardSpellButton, DISCARD_SLOT);
    mirror(*this, cancelButtonView, cancelButton, CANCEL_SLOT);
    // The HTML is set again when the string differs from the one last shown, not on every frame.
    if (instructions != shownInstructions_) {
        shownInstructions_ = instructions;
        instructionsField->setHtmlText(instructions);
    }
}

void VX_SpellActionsPane::handleDraw() {
    sync();
    const double s = myWidth / 234.0;
    instructionsField->scaleX = instructionsField->scaleY = s;
    instructionsField->x = 5 * s;
    instructionsField->y = 5 * s;
    VX_9Block::handleDraw();
}

// A button hidden by sync has left the pane's child list, so it is destructed here by hand; the
// ones still parented to the pane are left to the base class.
void VX_SpellActionsPane::destruct() {
    if (isDestructed) return;
    FrameClock::instance().removeListener(syncId_);
    syncId_ = 0;
    castSpellButton.onClick = nullptr;
    discardSpellButton.onClick = nullptr;
    cancelButton.onClick = nullptr;
    cardUser = nullptr;
    // Every button in a slot is the pane's own.
    for (auto* b : {&castButtonView, &discardButtonView, &cancelButtonView})
        if (*b && (*b)->parent() != this) RM::destruct(*b);
    VX_9Block::destruct();
}

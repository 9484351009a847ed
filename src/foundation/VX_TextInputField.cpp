/*
 * Combines a background pane, flattened to a bitmap at the bottom, with a live input field above
 * it. Drawing sizes the pane and fits the field inside it; conversion then snapshots the pane
 * alone, so the text stays editable. Clicks and focus arriving at the component are passed on to
 * the inner field, together with a request for the soft keyboard, as long as there is a stage.
 */
#include "foundation/VX_TextInputField.hpp"

#include <cmath>

#include "foundation/FoundationArt.hpp"
#include "foundation/RM.hpp"
#include "platform/display/Stage.hpp"

using namespace platform;

namespace {
constexpr double kFontSize = 18;
constexpr double kSingleLineHeight = 26;  // field units: one line of the font with its gutter
constexpr double kMargin = 10;            // pane width or height minus field width or height
constexpr double kFieldX = 4;
}  // namespace

VX_TextInputField::VX_TextInputField() {
    initAtReferenceSize();
    _zDraw = true;
    inputPane = FoundationArt::create("VX_TextInputPane");
    inputPane->name = "inputPane";
    inputField->name = "inputField";
    inputField->setType(TextField::Type::Input);
    TextFormat f;
    f.font = "Arial", f.size = kFontSize, f.color = 0x202020;
    inputField->setDefaultTextFormat(f);
    inputField->setHeight(kSingleLineHeight);
    inputField->mouseWheelEnabled = false;
    inputField->needsSoftKeyboard = true;
    addChildAt(paneBM, 0);
    addChild(inputField);
    focusId_ = addEventListener(EventType::FocusIn, [this](Event& e) { onFocusIn(e); });
    clickId_ = addEventListener(EventType::Click, [this](Event&) {
        if (Stage* s = stage()) {
            s->requestSoftKeyboard(true);
            s->setFocus(inputField.get());
        }
    });
}

void VX_TextInputField::onFocusIn(Event&) {
    Stage* s = stage();
    if (!s) return;
    s->requestSoftKeyboard(true);
    // Skipped when the field already has the focus, so this handler does not set it again from
    // within a focus event.
    if (s->focus() != inputField.get()) s->setFocus(inputField.get());
}

void VX_TextInputField::setMultiline(bool on) {
    inputField->setMultiline(on);
    inputField->setWordWrap(on);
    // The field's height follows the pane only in multiline mode, so the layout must be redone.
    previewDraw();
}

void VX_TextInputField::setDisplayAsPassword(bool on) {
    inputField->displayAsPassword = on;
    inputField->setText(inputField->text());  // redraws the shown characters
}

void VX_TextInputField::setStyle(const std::string&, double) {}

void VX_TextInputField::setFocus() {
    if (Stage* s = stage()) s->setFocus(inputField.get());
}

void VX_TextInputField::handleDraw() {
    // The fallback to 1 protects the divisions by s below.
    const double W = myWidth, H = myHeight, s = myScaleY > 0 ? myScaleY : 1;
    inputPane->setWidth(W);
    inputPane->setHeight(H);
    inputField->scaleX = inputField->scaleY = s;
    // Rounds to whole field units before scaling back. With W 375 and s 1.5, 365 / 1.5 = 243.33
    // becomes 243, giving a width of 364.5.
    inputField->setWidth(std::round((W - kMargin) / s) * s);
    if (inputField->multiline()) inputField->setHeight(std::round((H - kMargin) / s) * s);
    inputField->x = kFieldX * s;
    // Centres the field: a 40 high pane and a 26 high field give y 7.
    inputField->y = (inputPane->height() - inputField->height()) / 2;
    RDrawClip::handleDraw();
}

void VX_TextInputField::convertToBitmap() {
    const auto& scratch = drawContainer();
    scratch->addChild(inputPane);
    if (paneBM->bitmapData()) paneBM->bitmapData()->dispose();
    paneBM->setBitmapData(snapClip(*scratch));
    platform::Rectangle b = scratch->getBounds(scratch.get());
    paneBM->x = b.x, paneBM->y = b.y;
    RM::removeAllChildren(scratch.get());
    // The bitmap must stay at index 0, or it would cover the text.
    if (getChildIndex(paneBM.get()) != 0) addChildAt(paneBM, 0);
}

void VX_TextInputField::destruct() {
    // The listeners capture this object and use the input field, so they go before the parts are
    // released.
    removeEventListener(focusId_);
    removeEventListener(clickId_);
    inputField = RM::destruct(inputField);
    inputPane = RM::destruct(inputPane);
    paneBM = RM::destruct(paneBM);
    RDrawClip::destruct();
}

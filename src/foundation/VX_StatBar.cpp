/*
 * Draws a stat's bar and icon as vector art, then flattens both into one bitmap while the value
 * stays a live text field above it. The draw step must come before the conversion, because it
 * creates the bar and icon that the conversion consumes. The stat name selects both pieces of art,
 * and a new value text also asks for a redraw, since its width decides where it starts.
 */
#include "foundation/VX_StatBar.hpp"

#include "foundation/FoundationArt.hpp"
#include "foundation/RM.hpp"

using namespace platform;

namespace {
constexpr double kIconInset = 3;  // the icon square stands this far inside the bar
constexpr double kValueSize = 14;
}  // namespace

VX_StatBar::VX_StatBar(bool openGate, const std::string& stat) : myStat(stat) {
    initAtReferenceSize();
    mouseEnabled = false;
    mouseChildren = false;
    value->name = "value";
    TextFormat f;
    f.font = "Arial", f.size = kValueSize, f.bold = true, f.color = 0xFFFFFF;
    value->setDefaultTextFormat(f);
    value->setAutoSize(TextField::AutoSize::Left);
    value->mouseEnabled = false;
    value->mouseWheelEnabled = false;
    iconSlot->name = "iconSlot";
    addChild(iconSlot);
    addChild(value);
    _zDraw = openGate;
}

std::string VX_StatBar::barArtFor(const std::string& stat) {
    if (stat == "strength") return "VX_Profile_OrangeBar";
    if (stat == "defense") return "VX_Profile_GreenBar";
    // Red serves "life" and any name not matched above.
    return "VX_Profile_RedBar";
}

void VX_StatBar::setStat(const std::string& s) {
    myStat = s;
    previewDraw();
}

void VX_StatBar::setStatText(const std::string& html) {
    value->setHtmlText(html);
    previewDraw();
}

void VX_StatBar::handleDraw() {
    const double W = myWidth, H = myHeight;
    if (statBar) RM::removeFromDisplay(statBar);
    statBar = FoundationArt::create(barArtFor(myStat));
    statBar->setWidth(W);
    statBar->setHeight(H);
    statBar->x = statBar->y = 0;
    addChildAt(statBar, 0);

    RM::removeAllChildren(iconSlot.get());
    // Clears the previous fit, so a bar too low for an icon square leaves the slot at scale 1.
    iconSlot->scaleX = iconSlot->scaleY = 1;
    myIcon = FoundationArt::create(myStat + "_icon");
    iconSlot->addChild(myIcon);
    // At the reference height of 22 the square is 22 - 2 * 3 = 16 on a side.
    const double side = H - 2 * kIconInset;
    if (side > 0) {
        iconSlot->setWidth(side);
        iconSlot->setHeight(side);
    }
    iconSlot->x = statBar->x + kIconInset;
    iconSlot->y = statBar->y + kIconInset;
    // The conversion moves the slot into the scratch container, so a later draw has to take it
    // back.
    if (iconSlot->parent() != this) addChild(iconSlot);

    // Scale comes first because the width and height read below depend on it. On a 58 by 22 bar, a
    // value measuring 20 by 16 lands at x 38, y 3.
    value->scaleX = value->scaleY = myScaleY;
    value->x = statBar->x + statBar->width() - value->width();
    value->y = (statBar->height() - value->height()) / 2;
    RDrawClip::handleDraw();
}

void VX_StatBar::convertToBitmap() {
    const auto& scratch = drawContainer();
    scratch->addChild(statBar);
    scratch->addChild(iconSlot);
    if (statBM->bitmapData()) statBM->bitmapData()->dispose();
    statBM->setBitmapData(snapClip(*scratch));
    // Placing the bitmap at the drawn content's top left corner keeps the picture where the vector
    // parts stood.
    platform::Rectangle b = scratch->getBounds(scratch.get());
    statBM->x = b.x, statBM->y = b.y;
    addChildAt(statBM, 0);
    RM::removeAllChildren(iconSlot.get());
    myIcon = RM::destruct(myIcon);
    RM::removeAllChildren(scratch.get());
}

void VX_StatBar::destruct() {
    value = RM::destruct(value);
    iconSlot = RM::destruct(iconSlot);
    statBar = RM::destruct(statBar);
    statBM = RM::destruct(statBM);
    myIcon = RM::destruct(myIcon);
    RDrawClip::destruct();
}

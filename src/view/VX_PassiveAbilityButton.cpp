/*
 * Bakes the tile, gradient, icon and optional badge into one bitmap, which is then the button's
 * only child. The tile and gradient exist once for all these buttons: handleDraw borrows them,
 * sets their scale, position and tint, flattens them and hands them back. Each draw must therefore
 * set whatever an earlier button may have changed. The setters store a value and ask for a redraw,
 * while the up and disabled states only tint the finished bitmap.
 */
#include "view/VX_PassiveAbilityButton.hpp"

#include <cmath>

#include "foundation/FoundationArt.hpp"
#include "foundation/RM.hpp"
#include "view/VX_HudArt.hpp"

using namespace platform;

namespace {
// Halves round upward: 2.5 gives 3 and -2.5 gives -2.
double nearest(double v) { return std::floor(v + 0.5); }
// The side length the vector art is drawn at. It matches origWidth and origHeight, so dividing a
// real size by it gives the scale: 144 wide means 2.
constexpr double kRef = 72;
}  // namespace

VX_PassiveAbilityButton_VectorAssets::VX_PassiveAbilityButton_VectorAssets() {
    gradient = std::make_shared<Shape>();
    gradient->name = "gradient";
    gradient->graphics().beginGradientFill(Gradient::Type::Radial, {0xFFE08A, 0xC07A10}, {1, 0}, {0, 255},
                                           Matrix::gradientBox(kRef, kRef));
    gradient->graphics().drawCircle(kRef / 2, kRef / 2, kRef / 2);
    tile = std::make_shared<Sprite>();
    tile->name = "tile";
    Graphics& g = tile->graphics();
    // A stone tile with a gold rim: passives are carved, not pressed.
    g.lineStyle(2, vxhud::INK);
    g.beginGradientFill(Gradient::Type::Linear, {0x6B7A92, 0x2C3850}, {1, 1}, {0, 255}, Matrix::gradientBox(kRef, kRef, M_PI / 2));
    g.drawRoundRect(1, 1, kRef - 2, kRef - 2, 14);
    g.endFill();
    g.lineStyle(1.5, vxhud::GOLD, 0.8);
    g.drawRoundRect(5, 5, kRef - 10, kRef - 10, 10);
    iconSlot = std::make_shared<Sprite>();
    iconSlot->name = "iconSlot";
    // With an icon of kRef - 20, or 52, this leaves a margin of 10 on both sides: 10 + 52 + 10 =
    // 72.
    iconSlot->x = iconSlot->y = 10;
    tile->addChild(iconSlot);
    addChild(gradient);
    addChild(tile);
}

VX_PassiveAbilityButton_VectorAssets& VX_PassiveAbilityButton_VectorAssets::shared() {
    // Built on the first call and then kept, so later buttons reuse the same shapes.
    static auto assets = std::make_shared<VX_PassiveAbilityButton_VectorAssets>();
    return *assets;
}

VX_PassiveAbilityButton::VX_PassiveAbilityButton(const std::string& icon, bool requiresValor, unsigned valorAmount)
    : icon_(icon), requiresValor_(requiresValor), valorAmount_(valorAmount) {
    initAtReferenceSize();
    if (!icon.empty() || requiresValor || valorAmount != 0) _zDraw = true;
    mouseChildren = false;
}

void VX_PassiveAbilityButton::setIcon(const std::string& name) {
    icon_ = name;
    previewDraw();
}
void VX_PassiveAbilityButton::setRequiresValor(bool on) {
    requiresValor_ = on;
    previewDraw();
}
void VX_PassiveAbilityButton::setValorAmount(unsigned v) {
    valorAmount_ = v;
    previewDraw();
}

void VX_PassiveAbilityButton::handleDraw() {
    auto& assets = VX_PassiveAbilityButton_VectorAssets::shared();
    const double w = myWidth, h = myHeight, sy = myScaleY;
    auto area = std::make_shared<Sprite>();
    auto tile = assets.tile;
    auto gradient = assets.gradient;
    tile->scaleX = w / kRef, tile->scaleY = h / kRef;
    // The gradient follows the vertical scale alone, which keeps it round. At scale 1 it is 56
    // wide and sits at (72 - 56) / 2 = 8; at 1.5 it is 84 wide and sits at 12.
    const double g = nearest(56 * sy);
    gradient->scaleX = gradient->scaleY = g / kRef;
    gradient->x = nearest((w - g) / 2), gradient->y = nearest((h - g) / 2);
    area->addChild(gradient);
    area->addChild(tile);
    RM::removeAllChildren(assets.iconSlot.get());
    if (!icon_.empty()) {
        auto i = vxhud::art(icon_);
        // Sized in reference units, because the slot lies inside the tile and takes on the tile's
        // scale.
        i->setWidth(kRef - 20);
        i->setHeight(kRef - 20);
        assets.iconSlot->addChild(i);
    }
    std::shared_ptr<DisplayObject> badge;
    badgeDrawn_ = requiresValor_;
    if (requiresValor_) {
        badge = FoundationArt::create("VX_ValorReq");
        if (auto f = FoundationArt::part<TextField>(*badge, "valorField")) f->setText(std::to_string(valorAmount_));
        badge->setWidth(nearest(badge->width() * sy));
        badge->setHeight(nearest(badge->height() * sy));
        // Measured from the right edge after the badge has its final width, so a wider badge
        // extends to the left.
        badge->x = w - badge->width() - std::floor(3 * sy);
        badge->y = nearest(46 * sy);
        area->addChild(badge);
        vxhud::tint(gradient.get(), 0, STATE_TINT);
        vxhud::tint(tile.get(), 0, STATE_TINT);
    } else {
        // Needed even though nothing is dimmed here: the tint of a button drawn earlier with a
        // badge would otherwise remain on the shared parts.
        vxhud::tint(gradient.get(), 0, 0);
        vxhud::tint(tile.get(), 0, 0);
    }
    gradient->alpha = 0.5;
    // Must run while the parts are still in the area, since handing them back empties it.
    vxhud::replaceBitmap(*orangeBM, vxhud::flatten(*area, myWidth, myHeight));
    // The shared parts go back to their holder; the icon and the badge are released.
    assets.addChild(gradient);
    assets.addChild(tile);
    RM::removeAllChildren(assets.iconSlot.get());
    if (badge) RM::destruct(badge);
    removeChildren();
    addChild(orangeBM);
    // Applies the current state to the new picture. The dimming for a missing unlock is already
    // baked in, so a disabled button that also needs valor carries both tints.
    _isEnabled ? showUpState() : showDisabledState();
    RDrawClip::handleDraw();
}

void VX_PassiveAbilityButton::showUpState() { vxhud::tint(orangeBM.get(), 0, 0); }
void VX_PassiveAbilityButton::showDisabledState() { vxhud::tint(orangeBM.get(), 0, STATE_TINT); }

void VX_PassiveAbilityButton::destruct() {
    // A second call returns here, so the bitmap data is disposed of once, before the base class
    // tears down the rest.
    if (isDestructed) return;
    if (orangeBM && orangeBM->bitmapData()) orangeBM->bitmapData()->dispose();
    RTButton::destruct();
}

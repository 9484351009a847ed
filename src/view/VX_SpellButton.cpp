#include "view/VX_SpellButton.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/RM.hpp"
#include "view/VX_HudArt.hpp"

using namespace platform;

namespace {
double nearest(double v) { return std::floor(v + 0.5); }

std::uint32_t mix(std::uint32_t a, std::uint32_t b, double m) {
    auto ch = [&](int shift) {
        const double v = (1 - m) * ((a >> shift) & 0xFF) + m * ((b >> shift) & 0xFF);
        return static_cast<std::uint32_t>(std::clamp(v + 0.5, 0.0, 255.0)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

// The card frame in its school's colour inside a dark-gold rim: the icon art is in full
// colour on a plate of its own, so the school shows on the card around it.
std::shared_ptr<Shape> cardFrame(double w, double h, std::uint32_t school) {
    auto s = std::make_shared<Shape>();
    if (w <= 2 || h <= 2) return s;
    Graphics& g = s->graphics();
    g.lineStyle(2, vxhud::GOLD_DARK);
    g.beginGradientFill(Gradient::Type::Linear, {mix(school, 0xF6EACB, 0.35), mix(school, 0x000000, 0.35)}, {1, 1},
                        {0, 255}, Matrix::gradientBox(w, h, M_PI / 2));
    g.drawRoundRect(1, 1, w - 2, h - 2, std::max(2.0, w * 0.14));
    return s;
}

std::shared_ptr<Shape> glowFrame(double w, double h) {
    auto s = std::make_shared<Shape>();
    if (w <= 4 || h <= 4) return s;
    s->graphics().lineStyle(4, 0xFFD24A, 0.95);
    s->graphics().drawRoundRect(2, 2, w - 4, h - 4, std::max(2.0, w * 0.16));
    return s;
}
}  // namespace

std::uint32_t VX_SpellButton::schoolColor(const std::string& school) {
    static const std::map<std::string, std::uint32_t> table = {{"Augmentation", 0x4D583D}, {"Destruction", 0x6B3331},
                                                               {"Manipulation", 0x473F59}, {"Recovery", 0x5B7483},
                                                               {"Summon", 0xD57704}};
    auto it = table.find(school);
    return it == table.end() ? 0xFFFFFF : it->second;
}

VX_SpellButton::VX_SpellButton(const std::string& icon, std::uint32_t tintColor) : icon_(icon), tintColor_(tintColor) {
    initAtReferenceSize();
    if (!icon.empty() || tintColor != 0) _zDraw = true;
    labelText = vxhud::textField(16, vxhud::PARCHMENT, true);
    labelText->name = "labelText";
    mouseChildren = false;
    addChild(spellBM);
    addChild(labelText);
}

void VX_SpellButton::setIcon(const std::string& name) {
    if (name == icon_) return;
    icon_ = name;
    previewDraw();
}

void VX_SpellButton::setSpellSchool(const std::string& school) {
    school_ = school;
    tintColor_ = schoolColor(school);
    previewDraw();
}

bool VX_SpellButton::glowShown() const { return glow_ && glow_->parent() == this; }

void VX_SpellButton::toggleOn() {
    toggledOn_ = true;
    if (!glow_) glow_ = glowFrame(origWidth() * 0.86 + 4, origHeight() + 4);
    if (glow_->parent() == this) removeChild(glow_.get());
    addChildAt(glow_, 0);
}

void VX_SpellButton::toggleOff() {
    toggledOn_ = false;
    if (glow_ && glow_->parent() == this) removeChild(glow_.get());
}

void VX_SpellButton::handleDraw() {
    const double w = myWidth, h = myHeight;
    auto scratch = std::make_shared<Sprite>();
    auto bg = vxhud::box(w, h, 0x000000, 0.01);
    bg->name = "hitAreaBG";
    scratch->addChild(bg);
    const double cardW = nearest(0.86 * w), cardX = nearest((w - cardW) / 2);
    auto card = cardFrame(cardW, h, tintColor_);
    card->name = "spellCard";
    card->x = cardX;
    scratch->addChild(card);
    auto slot = std::make_shared<Sprite>();
    slot->name = "iconSlot";
    // The icon keeps its own colours: this art is a full-colour picture on a square plate,
    // which a solid tint would flatten into a plain box.
    if (!icon_.empty() && cardW > 2) {
        auto i = vxhud::art(icon_);
        i->setWidth(cardW - 2);
        i->setHeight(cardW - 2);
        slot->addChild(i);
    }
    slot->x = nearest((w - (cardW - 2)) / 2);
    slot->y = nearest((h - (cardW - 2)) / 2);
    scratch->addChild(slot);
    // The glow frame, remade for the new size and kept in its place in the stack.
    const bool glowOn = glowShown();
    if (glow_) glow_->removeFromParent();
    glow_ = glowFrame(cardW + 4, h + 4);
    glowX_ = nearest((w - (cardW + 4)) / 2);
    glowY_ = nearest((h - (h + 4)) / 2);
    placeLabel();
    // A dark tab in the card's lower right corner under the hot-key digit, so the digit
    // reads over any icon.
    const double sx = myScaleX, sy = myScaleY;
    if (!labelText->text().empty() && cardW > 4) {
        const double tabW = std::min(cardW - 2, std::ceil(labelText->textWidth() * sx + 6 * sx));
        const double tabH = std::min(h - 2, std::ceil(labelText->textHeight() * sy * 0.8));
        auto tab = vxhud::box(tabW, tabH, vxhud::INK, 0.75, std::max(1.0, 4 * sx));
        tab->name = "labelTab";
        tab->x = cardX + cardW - 1 - tabW;
        tab->y = h - 1 - tabH;
        scratch->addChild(tab);
    }
    vxhud::replaceBitmap(*spellBM, vxhud::flatten(*scratch, myWidth, myHeight));
    RM::destruct(slot);
    if (glowOn) addChildAt(glow_, 0);
    place(wasPressed ? 1 : 0);
    RDrawClip::handleDraw();
}

void VX_SpellButton::setLabel(const std::string& html) {
    const bool hadLabel = !labelText->text().empty();
    labelText->setHtmlText(html);
    // The digit's tab is part of the card picture: it comes and goes with the label.
    if (hadLabel != !labelText->text().empty()) {
        previewDraw();
        draw();
    }
    placeLabel();
    place(wasPressed ? 1 : 0);
}

// The label's lower right corner sits on the card's, 2 scaled pixels in and 2 below.
void VX_SpellButton::placeLabel() {
    const double w = myWidth, h = myHeight, sx = myScaleX, sy = myScaleY;
    const double cardW = nearest(0.86 * w), cardX = nearest((w - cardW) / 2);
    labelText->scaleX = sx;
    labelText->scaleY = sy;
    labelX_ = nearest(cardX + cardW - labelText->width() - 2 * sx);
    labelY_ = nearest(h - labelText->height() + 2 * sy);
}

void VX_SpellButton::place(double offset) {
    spellBM->x = spellBM->y = offset;
    if (glow_) glow_->x = glowX_ + offset, glow_->y = glowY_ + offset;
    labelText->x = labelX_ + offset;
    labelText->y = labelY_ + offset;
}

void VX_SpellButton::destruct() {
    if (isDestructed) return;
    if (spellBM && spellBM->bitmapData()) spellBM->bitmapData()->dispose();
    glow_.reset();
    RTButton::destruct();
}

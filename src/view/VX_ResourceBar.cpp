/*
 * Draws a bar of three counts and a clock, flattening the panel, icons, logo and infinity sign
 * into one bitmap while the number texts stay live children above it. The visibility setters store
 * a flag and ask for a preview draw; handleDraw reads those flags and rebuilds the picture and the
 * child list from scratch. Count and clock changes go straight to the text fields, so they need no
 * new bitmap. applyState feeds a whole state record through the same methods and ends with a draw.
 */
#include "view/VX_ResourceBar.hpp"

#include <cmath>

#include "view/VX_HudArt.hpp"
#include "vx/services/VX_ViewServices.hpp"

using namespace platform;

namespace {
constexpr double kFieldSize = 21;
constexpr double kLogoWidth = 144;

// Halves round upward: 2.5 gives 3 and -2.5 gives -2.
double nearest(double v) { return std::floor(v + 0.5); }

std::shared_ptr<TextField> field(const char* name) {
    auto t = vxhud::textField(kFieldSize, vxhud::PARCHMENT, true);
    t->name = name;
    t->setText("0");
    return t;
}

void place(Sprite& into, const char* art, double w, double h, double x, double y) {
    auto a = vxhud::art(art);
    a->setWidth(w);
    a->setHeight(h);
    a->x = nearest(x);
    a->y = nearest(y);
    into.addChild(a);
}

// The game's name in gold capitals, 144 x 36 authored units.
std::shared_ptr<TextField> logo() {
    auto t = vxhud::textField(24, vxhud::GOLD, true, vxhud::SERIF, "center");
    t->setAutoSize(TextField::AutoSize::None);
    t->setWidth(kLogoWidth);
    t->setHeight(36);
    t->setText("VEXMOOR");
    return t;
}
}  // namespace

VX_ResourceBar::VX_ResourceBar(bool openGate) {
    initAtReferenceSize();
    _zDraw = openGate;
    cardField = field("cardField");
    manaField = field("manaField");
    valorField = field("valorField");
    timeField = field("timeField");
    // The clock starts blank, where the counts start at 0.
    timeField->setText("");
}

void VX_ResourceBar::setResourcesVisible(bool on) {
    resourcesVisible_ = on;
    previewDraw();
}
void VX_ResourceBar::setTurnTimeVisible(bool on) {
    turnTimeVisible_ = on;
    previewDraw();
}
void VX_ResourceBar::setInfinityVisible(bool on) {
    infinityVisible_ = on;
    previewDraw();
}
void VX_ResourceBar::setLogoVisible(bool on) {
    logoVisible_ = on;
    previewDraw();
}

void VX_ResourceBar::applyState(const VX_ResourceBarState& st) {
    refreshCardPool(st.cards);
    refreshManaPool(st.mana);
    refreshValorPool(st.valor);
    refreshTime(st.timeField);
    TextFormat f = timeField->defaultTextFormat();
    // A default format governs text set after it, so the clock text is written again once the
    // colour changes.
    if (f.color != st.timeColor) {
        f.color = st.timeColor;
        timeField->setDefaultTextFormat(f);
        timeField->setText(st.timeField);
    }
    if (st.infinityVisible != infinityVisible_) setInfinityVisible(st.infinityVisible);
    // The counts take the opposite of the logo flag at the moment it changes; while it stays the
    // same, a separate setResourcesVisible call keeps its effect.
    if (st.logoVisible != logoVisible_) {
        setLogoVisible(st.logoVisible);
        setResourcesVisible(!st.logoVisible);
    }
    draw();
}

void VX_ResourceBar::handleDraw() {
    // The scale comes from the height alone, so a bar 78 high has s = 2 whatever its width.
    const double W = myWidth, H = myHeight, s = H / 39.0;
    auto scratch = std::make_shared<Sprite>();
    auto back = vxhud::panel(W, H, 8 * s);
    back->name = "resourceBar";
    scratch->addChild(back);
    const double timeIconX = nearest(158 * s);
    logoX_ = -1;
    if (logoVisible_) {
        auto l = logo();
        l->scaleX = l->scaleY = s;
        // With the clock shown, the logo is centred in the space left of the clock icon: at s = 1
        // that is (158 - 144) / 2 = 7. Without it, a bar 234 wide gives (234 - 144) / 2 = 45.
        logoX_ = turnTimeVisible_ ? (timeIconX - kLogoWidth * s) / 2 : (W - kLogoWidth * s) / 2;
        l->x = logoX_;
        l->y = 2 * s;
        scratch->addChild(l);
    }
    if (resourcesVisible_) {
        place(*scratch, "card_icon", nearest(22 * s), nearest(26 * s), 5 * s, 7 * s);
        place(*scratch, "mana_icon", nearest(28 * s), nearest(28 * s), 50 * s, 6 * s);
        place(*scratch, "valor_icon", nearest(28 * s), nearest(28 * s), 100 * s, 6 * s);
    }
    if (turnTimeVisible_) place(*scratch, "time_icon", nearest(26 * s), nearest(26 * s), 158 * s, 7 * s);
    if (infinityVisible_) {
        auto inf = std::make_shared<Shape>();
        inf->name = "infinityIcon";
        Graphics& g = inf->graphics();
        const double w = nearest(33.6 * s), h = nearest(18 * s);
        g.lineStyle(std::max(1.0, 2.5 * s), vxhud::PARCHMENT);
        // Four curves start and end at the centre: the left loop over its top and back underneath,
        // then the right loop likewise.
        g.moveTo(w / 2, h / 2);
        g.cubicCurveTo(w * 0.35, 0, 0, 0, 0, h / 2);
        g.cubicCurveTo(0, h, w * 0.35, h, w / 2, h / 2);
        g.cubicCurveTo(w * 0.65, 0, w, 0, w, h / 2);
        g.cubicCurveTo(w, h, w * 0.65, h, w / 2, h / 2);
        inf->x = nearest(186 * s);
        inf->y = nearest(12 * s);
        scratch->addChild(inf);
    }
    vxhud::replaceBitmap(*bitmap_, vxhud::flatten(*scratch, myWidth, myHeight));
    // Clearing the children also drops texts whose flag is now off; the bitmap goes back first so
    // that the live texts lie above it.
    removeChildren();
    addChild(bitmap_);
    auto live = [&](const std::shared_ptr<TextField>& f, double x) {
        f->scaleX = f->scaleY = s;
        f->x = std::floor(x * s);
        f->y = std::floor(6 * s);
        addChild(f);
    };
    if (resourcesVisible_) {
        live(cardField, 29);
        live(manaField, 78);
        live(valorField, 128);
    }
    if (turnTimeVisible_) live(timeField, 180);
    RDrawClip::handleDraw();
}

void VX_ResourceBar::destruct() {
    if (isDestructed) return;
    if (bitmap_ && bitmap_->bitmapData()) bitmap_->bitmapData()->dispose();
    RDrawClip::destruct();
}

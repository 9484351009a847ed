#include "view/VX_SideBar.hpp"

#include "view/VX_HudArt.hpp"

using namespace platform;

namespace {
constexpr std::uint32_t kPaneTop = 0x1A1622, kPaneBottom = 0x0C0A10;

// The bar's pane: near-black with a faint violet fall, so the panes above it stand out.
std::shared_ptr<Shape> pane(double w, double h) {
    auto s = std::make_shared<Shape>();
    if (w <= 0 || h <= 0) return s;
    s->graphics().beginGradientFill(Gradient::Type::Linear, {kPaneTop, kPaneBottom}, {1, 1}, {0, 255},
                                    Matrix::gradientBox(w, h, M_PI / 2));
    s->graphics().drawRect(0, 0, w, h);
    return s;
}
}  // namespace

VX_SideBar::VX_SideBar(bool openGate, const std::string& alignment) : alignment_(alignment) {
    initAtReferenceSize();
    _zDraw = openGate;
    addChild(bitmap_);
}

void VX_SideBar::setAlignment(const std::string& a) {
    alignment_ = a;
    previewDraw();
}

void VX_SideBar::handleDraw() {
    const double W = myWidth, H = myHeight;
    auto scratch = std::make_shared<Sprite>();
    auto p = pane(W, H);
    p->name = "blackPane";
    auto black = vxhud::box(BLACK_BORDER, H, 0x000000);
    black->name = "blackBorder";
    auto gold = vxhud::box(GOLD_BORDER, H, vxhud::GOLD);
    gold->name = "goldBorder";
    if (alignment_ == "left") {
        black->x = W - BLACK_BORDER;
        gold->x = black->x - GOLD_BORDER;
    } else {
        black->x = 0;
        gold->x = BLACK_BORDER;
    }
    scratch->addChild(p);
    scratch->addChild(black);
    scratch->addChild(gold);
    vxhud::replaceBitmap(*bitmap_, vxhud::flatten(*scratch, myWidth, myHeight, false));
    RDrawClip::handleDraw();
}

void VX_SideBar::destruct() {
    if (isDestructed) return;
    if (bitmap_ && bitmap_->bitmapData()) bitmap_->bitmapData()->dispose();
    RDrawClip::destruct();
}

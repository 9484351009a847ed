#include "view/VX_BottomBar.hpp"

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

VX_BottomBar::VX_BottomBar(bool openGate) {
    initAtReferenceSize();
    _zDraw = openGate;
    addChild(bitmap_);
}

void VX_BottomBar::handleDraw() {
    const double W = myWidth, H = myHeight;
    auto scratch = std::make_shared<Sprite>();
    auto bar = pane(W, H);
    bar->name = "bar";
    scratch->addChild(bar);
    // The edge toward the board.
    scratch->addChild(vxhud::box(W, 2, 0x000000));
    auto gold = vxhud::box(W, 1, vxhud::GOLD);
    gold->y = 2;
    scratch->addChild(gold);
    vxhud::replaceBitmap(*bitmap_, vxhud::flatten(*scratch, myWidth, myHeight, false));
    RDrawClip::handleDraw();
}

void VX_BottomBar::destruct() {
    if (isDestructed) return;
    if (bitmap_ && bitmap_->bitmapData()) bitmap_->bitmapData()->dispose();
    RDrawClip::destruct();
}

/*
 * Paints a side bar's background into a single bitmap: a pane with a black strip at one edge and a
 * gold strip just inside it. setAlignment stores the side and asks for a preview draw, and
 * handleDraw picks the edge from it.
 */
#include "view/VX_SideBar.hpp"

#include "view/VX_HudArt.hpp"

using namespace platform;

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
    auto p = vxhud::barPane(W, H);
    p->name = "blackPane";
    auto black = vxhud::box(BLACK_BORDER, H, 0x000000);
    black->name = "blackBorder";
    auto gold = vxhud::box(GOLD_BORDER, H, vxhud::GOLD);
    gold->name = "goldBorder";
    // At width 50, "left" puts black at 48 and gold at 47; any other string puts black at 0 and
    // gold at 2. The strips keep their pixel widths at every bar size.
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

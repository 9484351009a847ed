/*
 * Paints the bar into one bitmap: each draw builds a temporary sprite at the current size,
 * flattens it and swaps the result in.
 */
#include "view/VX_BottomBar.hpp"

#include "view/VX_HudArt.hpp"

using namespace platform;

VX_BottomBar::VX_BottomBar(bool openGate) {
    initAtReferenceSize();
    _zDraw = openGate;
    addChild(bitmap_);
}

void VX_BottomBar::handleDraw() {
    const double W = myWidth, H = myHeight;
    auto scratch = std::make_shared<Sprite>();
    auto bar = vxhud::barPane(W, H);
    bar->name = "bar";
    scratch->addChild(bar);
    // The edge toward the board.
    scratch->addChild(vxhud::box(W, 2, 0x000000));
    // Starts at row 2, since the black strip fills rows 0 and 1.
    auto gold = vxhud::box(W, 1, vxhud::GOLD);
    gold->y = 2;
    scratch->addChild(gold);
    vxhud::replaceBitmap(*bitmap_, vxhud::flatten(*scratch, myWidth, myHeight, false));
    RDrawClip::handleDraw();
}

// The guard makes a repeated call do nothing.
void VX_BottomBar::destruct() {
    if (isDestructed) return;
    if (bitmap_ && bitmap_->bitmapData()) bitmap_->bitmapData()->dispose();
    RDrawClip::destruct();
}

/*
 * Paints a ring into an off-screen sprite, tints it with the team colour and flattens it into the
 * marker's single bitmap.
 */
#include "view/VX_UnitTeamMarker.hpp"

#include "view/VX_HudArt.hpp"

using namespace platform;

VX_UnitTeamMarker::VX_UnitTeamMarker(std::uint32_t profileColor) : profileColor_(profileColor) {
    initAtReferenceSize();
    mouseEnabled = false;
    mouseChildren = false;
    if (profileColor != 0) _zDraw = true;
}

void VX_UnitTeamMarker::setProfileColor(std::uint32_t c) {
    profileColor_ = c;
    previewDraw();
}

void VX_UnitTeamMarker::handleDraw() {
    auto scratch = std::make_shared<Sprite>();
    auto team = std::make_shared<Sprite>();
    team->name = "teamColor";
    auto tc = std::make_shared<Shape>();
    tc->name = "tc";
    // A light ring on the ground; the tint gives it the team's colour.
    tc->graphics().lineStyle(4, 0xF0F0F0, 0.9);
    tc->graphics().beginFill(0xF0F0F0, 0.35);
    // Centred on 27, 27: the ellipse spans x 3 to 51 and y 12 to 42, and the 4-wide line adds 2
    // outside, still within the 54 by 54 bitmap.
    tc->graphics().drawEllipse(3, 12, 48, 30);
    team->addChild(tc);
    vxhud::tintTeamColor(team.get(), profileColor_, TEAM_TINT);
    scratch->addChild(team);
    vxhud::replaceBitmap(*bitmap_, vxhud::flatten(*scratch, origWidth(), origHeight()));
    // The bitmap is added again after the clearing, so a redraw never stacks a second child.
    removeChildren();
    addChild(bitmap_);
    RDrawClip::handleDraw();
}

void VX_UnitTeamMarker::destruct() {
    if (isDestructed) return;
    if (bitmap_ && bitmap_->bitmapData()) bitmap_->bitmapData()->dispose();
    RDrawClip::destruct();
}

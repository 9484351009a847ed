/*
 * Flattens a unit's portrait, stat bar, stat icon and defeat mark into one bitmap and keeps the
 * value as live text above it. handleDraw also works out the value's resting place, which the up
 * and down states then use to shift bitmap and text together. Plain setters only mark the button
 * for drawing, whereas setDefeated, addArt and tintProfile also draw immediately if it is on the
 * stage.
 */
#include "view/VX_ProfileButton.hpp"

#include <cmath>

#include "foundation/RM.hpp"
#include "view/VX_HudArt.hpp"

using namespace platform;

namespace {
double nearest(double v) { return std::floor(v + 0.5); }
}  // namespace

std::string VX_ProfileButton::barArtFor(const std::string& stat) {
    if (stat == "strength") return "VX_Profile_OrangeBar";
    if (stat == "defense") return "VX_Profile_GreenBar";
    return "VX_Profile_RedBar";
}

VX_ProfileButton::VX_ProfileButton(const std::string& art, std::uint32_t profileColor, const std::string& stat,
                                   int tintColor, double tintAlpha)
    : art_(art), profileColor_(profileColor), stat_(stat) {
    initAtReferenceSize();
    if (!art.empty() || profileColor != 0 || stat != "life" || tintColor != 0 || tintAlpha != 0) _zDraw = true;
    // No tint is stored as -1 because 0 is a real colour, black.
    tintColor_ = tintAlpha == 0 ? -1 : tintColor;
    value = vxhud::textField(17, 0xFFFFFF, true);
    value->name = "value";
    mouseChildren = false;
    addChild(profileButtonBM);
    addChild(value);
}

void VX_ProfileButton::setArt(const std::string& name) {
    if (name == art_) return;
    art_ = name;
    previewDraw();
}
void VX_ProfileButton::setProfileColor(std::uint32_t c) {
    profileColor_ = c;
    previewDraw();
}
void VX_ProfileButton::setStat(const std::string& s) {
    stat_ = s;
    previewDraw();
}
void VX_ProfileButton::setStatText(const std::string& html) {
    value->setHtmlText(html);
    previewDraw();
}

void VX_ProfileButton::drawNowIfShown() {
    if (stage()) draw();
}

void VX_ProfileButton::setDefeated(bool on) {
    defeated_ = on;
    previewDraw();
    drawNowIfShown();
}

void VX_ProfileButton::addArt(const std::string& name, std::uint32_t color) {
    art_ = name;
    profileColor_ = color;
    previewDraw();
    drawNowIfShown();
}

void VX_ProfileButton::tintProfile(int color, double alpha) {
    tintColor_ = alpha == 0 ? -1 : color;
    previewDraw();
    drawNowIfShown();
}

void VX_ProfileButton::handleDraw() {
    const double w = myWidth, h = myHeight, sx = myScaleX, sy = myScaleY;
    auto scratch = std::make_shared<Sprite>();
    // The stat bar fills the strip under the square portrait.
    const double barW = nearest(0.83 * w), barH = std::floor(std::max(0.0, h - w)) + 1;
    const double barX = nearest((w - barW) / 2), barY = nearest(w) - 1;
    barDrawn_ = barArtFor(stat_);
    auto bar = vxhud::art(barDrawn_);
    bar->name = "statBar";
    bar->setWidth(barW);
    bar->setHeight(barH);
    bar->x = barX, bar->y = barY;
    auto icon = std::make_shared<Sprite>();
    icon->name = "iconSlot";
    if (barH > 6) {
        // The icon's name comes from the stat, so "defense" asks for "defense_icon". A bar of 6
        // pixels or less leaves no room inside its 3 pixel margins.
        auto i = vxhud::art(stat_ + "_icon");
        i->setWidth(barH - 6);
        i->setHeight(barH - 6);
        icon->addChild(i);
    }
    icon->x = barX + 3, icon->y = barY + 3;
    auto back = vxhud::panel(w, w, 8 * sx, false);
    back->name = "profileBack";
    auto team = std::make_shared<Sprite>();
    team->name = "teamColor";
    auto tc = vxhud::box(w - 6, w - 6, 0x8A8A8A, 0.45, 6 * sx);
    tc->name = "tc";
    team->addChild(tc);
    team->x = team->y = 3;
    vxhud::tintTeamColor(team.get(), profileColor_, TEAM_TINT);
    auto portrait = std::make_shared<Sprite>();
    portrait->name = "unitProfile";
    portrait->x = portrait->y = 3;
    if (!art_.empty() && w > 6) {
        auto a = vxhud::art(art_);
        vxhud::tintTeamColor(a.get(), profileColor_, TEAM_TINT);
        a->setWidth(w - 6);
        a->setHeight(w - 6);
        portrait->addChild(a);
    }
    auto markSlot = std::make_shared<Sprite>();
    markSlot->name = "profileIconSlot";
    markDrawn_ = defeated_;
    // Defeat takes precedence over the tint colour. Every piece is darkened separately, including
    // the live value, which is not part of the bitmap; the mark itself is made afterwards and
    // keeps its full colour.
    if (defeated_) {
        for (DisplayObject* o : {static_cast<DisplayObject*>(bar.get()), static_cast<DisplayObject*>(icon.get()),
                                 static_cast<DisplayObject*>(value.get()), static_cast<DisplayObject*>(team.get()),
                                 static_cast<DisplayObject*>(back.get()), static_cast<DisplayObject*>(portrait.get())})
            vxhud::tint(o, 0, STATE_TINT);
        auto mark = vxhud::art("xMarker_icon");
        mark->setWidth(w - 6);
        mark->setHeight(w - 6);
        markSlot->addChild(mark);
        markSlot->x = markSlot->y = 3;
    } else {
        // The value field survives from draw to draw, so the darkening of an earlier defeat has to
        // be cleared.
        vxhud::tint(value.get(), 0, 0);
        if (tintColor_ != -1) vxhud::tint(portrait.get(), std::uint32_t(tintColor_), STATE_TINT);
    }
    // The order is the stacking order: the portrait's back covers the bar's overlapping top pixel,
    // and the mark lies over all.
    for (auto& o : std::initializer_list<std::shared_ptr<DisplayObject>>{bar, icon, back, team, portrait, markSlot})
        scratch->addChild(o);
    // The value: right edge on the bar's right edge, centred on the bar.
    value->scaleX = sx, value->scaleY = sy;
    // Measured after the scale is set, and stored rather than applied, since the state methods
    // below place the field.
    valueX_ = barX + barW - value->width();
    valueY_ = barY + (barH - value->height()) / 2;
    vxhud::replaceBitmap(*profileButtonBM, vxhud::flatten(*scratch, myWidth, myHeight));
    RM::destruct(portrait);
    RM::destruct(icon);
    RM::destruct(markSlot);
    // The state is shown again because the resting place may have moved. Disabled comes last: both
    // the up and the down state clear the bitmap's tint and would wipe out its darkening.
    wasPressed ? showDownState() : showUpState();
    if (!_isEnabled) showDisabledState();
    RDrawClip::handleDraw();
}

void VX_ProfileButton::showUpState() {
    vxhud::tint(profileButtonBM.get(), 0, 0);
    profileButtonBM->x = profileButtonBM->y = 0;
    value->x = valueX_, value->y = valueY_;
}

// Bitmap and value move by the same pixel, so the number stays in place on its bar.
void VX_ProfileButton::showDownState() {
    vxhud::tint(profileButtonBM.get(), 0, 0);
    profileButtonBM->x = profileButtonBM->y = 1;
    value->x = valueX_ + 1, value->y = valueY_ + 1;
}

void VX_ProfileButton::showDisabledState() { vxhud::tint(profileButtonBM.get(), 0, STATE_TINT); }

void VX_ProfileButton::destruct() {
    if (isDestructed) return;
    if (profileButtonBM && profileButtonBM->bitmapData()) profileButtonBM->bitmapData()->dispose();
    RTButton::destruct();
}

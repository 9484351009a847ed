/*
 * Turns portrait art, a colour and a defeat flag into a single flattened bitmap. createAvatar
 * feeds addArt with what readAvatar parses from a text; the setters store and mark, and handleDraw
 * rebuilds the picture from the stored fields. The state tint lies on the widget itself, outside
 * the bitmap.
 */
#include "view/VX_ProfilePane.hpp"

#include <cstdlib>

#include "foundation/RM.hpp"
#include "view/VX_HudArt.hpp"

using namespace platform;

VX_ProfilePane::VX_ProfilePane(const std::string& art, std::uint32_t profileColor, bool defeated)
    : art_(art), profileColor_(profileColor), defeated_(defeated) {
    initAtReferenceSize();
    mouseEnabled = false;
    mouseChildren = false;
    if (!art.empty() || profileColor != 0 || defeated) _zDraw = true;
    addChild(bitmap_);
}

void VX_ProfilePane::setArt(const std::string& name) {
    if (name == art_) return;
    art_ = name;
    previewDraw();
}

void VX_ProfilePane::setProfileColor(std::uint32_t color) {
    profileColor_ = color;
    previewDraw();
}

void VX_ProfilePane::showUnitState(std::uint32_t tintColor, double tintAlpha, bool defeated) {
    // Tinting the widget needs no new flattening, so only a changed defeat flag leads to a redraw.
    vxhud::tint(this, tintColor, tintAlpha);
    if (defeated_ != defeated) setDefeated(defeated);
}

void VX_ProfilePane::setDefeated(bool on) {
    defeated_ = on;
    previewDraw();
    setZDraw(true);
}

void VX_ProfilePane::addArt(const std::string& name, std::uint32_t color) {
    art_ = name;
    profileColor_ = color;
    previewDraw();
    setZDraw(true);
}

// For "minotaur_Profile-0xFF8000.jpg" the art is the part before the first dash and the colour the
// part between that dash and the next dot. Without a dash the art is empty; without a dot after it
// the art is kept and the colour is 0.
std::pair<std::string, std::uint32_t> VX_ProfilePane::readAvatar(const std::string& avatar) {
    if (avatar.empty()) return {EMBLEM_ART, EMBLEM_COLOR};
    if (avatar == "bot") return {BOT_ART, 0};
    const auto dash = avatar.find('-');
    if (dash == std::string::npos) return {"", 0};
    std::string art = avatar.substr(0, dash);
    const auto dot = avatar.find('.', dash + 1);
    if (dot == std::string::npos) return {art, 0};
    const std::string number = avatar.substr(dash + 1, dot - dash - 1);
    std::uint32_t color = 0;
    if (!number.empty()) {
        char* end = nullptr;
        // Base 0 lets the prefix decide: "0x10" is 16, "010" is 8 and "10" is 10.
        const unsigned long v = std::strtoul(number.c_str(), &end, 0);
        // Anything that is no number reads as 0.
        if (end && *end == '\0' && number[0] != '-' && number[0] != '+') color = std::uint32_t(v & 0xFFFFFFFFu);
    }
    return {art, color};
}

void VX_ProfilePane::createAvatar(const std::string& avatar) {
    auto [name, color] = readAvatar(avatar);
    addArt(name, color);
}

void VX_ProfilePane::handleDraw() {
    const double W = myWidth, H = myHeight;
    auto scratch = std::make_shared<Sprite>();
    scratch->addChild(vxhud::box(W, H, vxhud::INK, 1, 8));
    auto back = vxhud::panel(W, H, 8, false);
    back->name = "profileBack";
    scratch->addChild(back);
    auto team = std::make_shared<Sprite>();
    team->name = "teamColor";
    auto tc = vxhud::box(W - 6, H - 6, 0x8A8A8A, 0.45, 6);
    tc->name = "tc";
    team->addChild(tc);
    team->x = team->y = 3;
    vxhud::tintTeamColor(team.get(), profileColor_, TEAM_TINT);
    scratch->addChild(team);
    auto holder = std::make_shared<Sprite>();
    holder->name = "unitProfile";
    holder->x = holder->y = 3;
    // Both sides must exceed the 3 pixel margins, or the portrait would get no size.
    if (!art_.empty() && W > 6 && H > 6) {
        auto portrait = vxhud::art(art_);
        vxhud::tintTeamColor(portrait.get(), profileColor_, TEAM_TINT);
        portrait->setWidth(W - 6);
        portrait->setHeight(H - 6);
        holder->addChild(portrait);
    }
    scratch->addChild(holder);
    if (defeated_) {
        if (!defeatMark_) defeatMark_ = vxhud::art("xMarker_icon");
        defeatMark_->setWidth(W);
        defeatMark_->setHeight(W);
        scratch->addChild(defeatMark_);
    }
    vxhud::replaceBitmap(*bitmap_, vxhud::flatten(*scratch, myWidth, myHeight));
    // The mark is reused by later draws, so it leaves the scratch tree, but only once it has been
    // flattened.
    if (defeatMark_) defeatMark_->removeFromParent();
    RM::destruct(holder);
    removeChildren();
    addChild(bitmap_);
    RDrawClip::handleDraw();
}

void VX_ProfilePane::destruct() {
    if (isDestructed) return;
    if (bitmap_ && bitmap_->bitmapData()) bitmap_->bitmapData()->dispose();
    defeatMark_.reset();
    RDrawClip::destruct();
}

/*
 * Shows one unit's portrait, names, stats and effect icons on a card whose layout follows its
 * size. setCardUser switches the unit and fills in everything, refreshStats and refreshEffects
 * update the unit already shown, and handleDraw places the parts from reference measures. The
 * portrait and icons are borrowed, so a change of unit or destruct detaches them. The unit is held
 * by a plain pointer, with a weak pointer set beside it to follow its lifetime.
 */
#include "view/card/VX_UnitDetailsPane.hpp"

#include <algorithm>

#include "foundation/RM.hpp"
#include "view/VX_HudArt.hpp"
#include "view/VX_ProfilePane.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_StatusEffect.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

using namespace platform;

namespace {
// The layout numbers in this file are measured on a card of this size and scaled from it: at a
// width of 468 the 110 portrait becomes 220.
constexpr double kRefW = 234, kRefH = 204;

std::string statHtml(int value, std::uint32_t color) { return vxhud::fontColor(color) + std::to_string(value) + "</font>"; }
}  // namespace

VX_UnitDetailsPane::VX_UnitDetailsPane() {
    initAtReferenceSize();
    _zDraw = true;
    mouseEnabled = false;
    playerName = vxhud::textField(17, vxhud::PARCHMENT, true, vxhud::SERIF);
    playerName->name = "playerName";
    // The pane itself takes no mouse input, but this field must, because it shows a link when the
    // unit has no owner.
    playerName->mouseEnabled = true;
    auto sheet = std::make_shared<StyleSheet>();
    TextStyle hover;
    hover.color = vxhud::LINK_HOVER;
    sheet->setStyle("a:hover", hover);
    playerName->setStyleSheet(sheet);
    cardName = vxhud::textField(20, 0xFFFFFF, true, vxhud::SERIF);
    cardName->name = "cardName";
    effectsBar->mouseEnabled = false;
    effectsBar->setSize(195, 39);
    effectsBar->setItemSize(39, 39);
    effectsBar->y = 166;
    // The back goes in first and lies at index 0; setCardUser counts on that when it inserts the
    // portrait at index 1, above the back and below the stats and texts.
    addChild(back_);
    for (auto& s : {strengthStat, defenseStat, lifeStat}) addChild(s);
    addChild(playerName);
    addChild(cardName);
    addChild(effectsBar);
}

void VX_UnitDetailsPane::setCardUser(VX_Unit* unit) {
    // Passing the unit already shown does nothing, so changes in its stats or effects have to come
    // through the refresh methods.
    if (unit == cardUser()) return;
    if (cardArt_) cardArt_->removeFromParent();
    cardArt_.reset();
    effectsBar->removeAllItems();
    cardUser_ = unit;
    cardUserLife_.reset();
    // A null unit clears the portrait and the icons and leaves the texts untouched.
    if (!unit) return;
    cardUserLife_ = unit->weak_from_this();
    const VX_Player* owner = unit->ownerPlayer();
    // Names go into HTML text, so they are escaped to keep characters such as "<" from being read
    // as tags.
    if (owner)
        playerName->setHtmlText("<font letterspacing ='-.5'>" + vxhud::escape(owner->playerName) + "</font>");
    else
        playerName->setHtmlText(std::string("<font letterspacing ='-.5'><u><a href='event:") + RETURN_LINK + "'>" +
                                RETURN_TEXT + "</a></u></font>");
    cardName->setHtmlText("<font letterspacing ='-.6'>" + vxhud::escape(unit->unitName()) + "<font size = '16'> | " +
                          vxhud::escape(unit->cardType) + "</font></font>");
    // The portrait is made once and kept on the unit for later showings, so its colour, tint and
    // defeated state are the ones read here at that moment.
    if (!unit->cardArt) {
        auto art = std::make_shared<VX_ProfilePane>(unit->getProfileArtClassName(), unit->unitColor(), unit->isDefeated());
        vxhud::tint(art.get(), unit->tintColor, unit->tintAlpha);
        unit->cardArt = art;
    }
    cardArt_ = unit->cardArt;
    placeCardArt();
    addChildAt(cardArt_, 1);
    for (const auto& effect : unit->statusEffects)
        if (auto icon = effect->getSmallEffectGraphic()) effectsBar->addMenuIcon(icon);
    nameEffectIcons();
    effectsBar->showPage(0);
    refreshStats();
    fitWidth();
}

void VX_UnitDetailsPane::refreshEffects() {
    VX_Unit* u = cardUser();
    if (!u) return;
    std::vector<std::shared_ptr<platform::DisplayObject>> wanted;
    for (const auto& effect : u->statusEffects)
        if (auto icon = effect->getSmallEffectGraphic()) wanted.push_back(icon);
    const auto shown = effectsBar->menuItems();
    // The lists hold pointers, so they are equal only for the same icons in the same order, and
    // the bar is then left alone.
    if (shown == wanted) return;
    // Only the difference is applied: with A and B shown and B and C wanted, A is removed here and
    // C is added below. Kept icons are not moved.
    for (const auto& icon : shown)
        if (std::find(wanted.begin(), wanted.end(), icon) == wanted.end()) effectsBar->removeMenuIcon(icon.get());
    for (const auto& icon : wanted) {
        // The bar is read again for each icon, so one that occurs twice in wanted is added only
        // once.
        const auto now = effectsBar->menuItems();
        if (std::find(now.begin(), now.end(), icon) == now.end()) effectsBar->addMenuIcon(icon);
    }
    nameEffectIcons();
}

void VX_UnitDetailsPane::nameEffectIcons() {
    // Scripts find the icons by their place on the bar.
    const auto icons = effectsBar->menuItems();
    // Numbering starts at 1 and is redone after each change, since a removal shifts the places of
    // later icons.
    for (std::size_t i = 0; i < icons.size(); ++i) icons[i]->name = "effect" + std::to_string(i + 1);
}

void VX_UnitDetailsPane::refreshStats() {
    VX_Unit* u = cardUser();
    if (!u) return;
    strengthStat->setStatText(statHtml(u->strengthValue(), u->strengthColor()));
    defenseStat->setStatText(statHtml(u->defenseValue(), u->defenseColor()));
    lifeStat->setStatText(vxhud::fontColor(u->lifeColor()) + std::to_string(u->lifeRemaining()) + "/" +
                          std::to_string(u->lifeValue()) + "</font>");
    for (auto& s : {strengthStat, defenseStat, lifeStat}) s->draw();
}

// A long name or card type shrinks to stay inside the card.
void VX_UnitDetailsPane::fitWidth() {
    const double W = myWidth, sx = W / kRefW;
    for (auto& t : {playerName, cardName}) {
        t->scaleX = t->scaleY = sx;
        const double room = W - t->x - 5 * sx;
        // The width is measured at scale sx, so the excess is taken off in proportion: 250 wide
        // with room for 200 gives 0.8 of sx. The second test prevents a division by zero when the
        // room is negative and the text empty.
        if (t->width() > room && t->width() > 0) t->scaleX = t->scaleY = sx * room / t->width();
    }
}

void VX_UnitDetailsPane::placeCardArt() {
    if (!cardArt_) return;
    cardArt_->x = portraitRect_.x;
    cardArt_->y = portraitRect_.y;
    // Only an RDrawable can be resized and redrawn; other art is just moved into place.
    if (auto* d = dynamic_cast<RDrawable*>(cardArt_.get())) {
        d->setSize(portraitRect_.width, portraitRect_.height);
        d->draw();
    }
}

void VX_UnitDetailsPane::handleDraw() {
    const double W = myWidth, H = myHeight, sx = W / kRefW;
    // The card's back: the dark panel with a gold line and a rule under the portrait row.
    auto scratch = std::make_shared<Sprite>();
    scratch->addChild(vxhud::panel(W, H, 10 * sx));
    auto rule = vxhud::box(W - 16 * sx, 1, vxhud::GOLD, 0.5);
    rule->x = 8 * sx;
    // Truncation puts the one-pixel rule on a whole pixel: at a height of 300, 167.6 becomes 167.
    rule->y = int(114 / kRefH * H) + 0.0;
    scratch->addChild(rule);
    vxhud::replaceBitmap(*back_, vxhud::flatten(*scratch, myWidth, myHeight));
    const double side = int(110 / kRefW * W), at = int(6 / kRefW * W);
    // The rectangle has to be set before placeCardArt reads it; a portrait added before the first
    // draw gets its proper place here.
    portraitRect_ = {at, at, side, side};
    if (engine) engine->setUnitPortraitRect(portraitRect_);
    placeCardArt();
    const double barW = int(100 / kRefW * W), barH = int(32 / kRefH * H), barX = int(128 / kRefW * W);
    const double ys[] = {6, 45, 84};
    int i = 0;
    for (auto& s : {strengthStat, defenseStat, lifeStat}) {
        s->setSize(barW, barH);
        s->x = barX;
        s->y = int(ys[i++] / kRefH * H);
        s->draw();
    }
    for (auto& t : {playerName, cardName}) t->scaleX = t->scaleY = sx;
    playerName->x = 5 / kRefW * W, playerName->y = 118 / kRefH * H;
    cardName->x = 5 / kRefW * W, cardName->y = 142 / kRefH * H;
    // This must follow the placing above, because the room for each text is counted from its x.
    fitWidth();
    // Five square icons share the scaled bar width, rounded down: at a card width of 351 the bar
    // is 292.5 and each icon 58.
    const double e = int((195 / kRefW * W) / 5);
    effectRect_ = {0, 0, e, e};
    if (engine) engine->setEffectIconRect(effectRect_);
    effectsBar->setSize(5 * e, e);
    effectsBar->setItemSize(e, e);
    effectsBar->x = 0;
    effectsBar->y = 166 / kRefH * H;
    effectsBar->draw();
    RDrawClip::handleDraw();
}

void VX_UnitDetailsPane::destruct() {
    if (isDestructed) return;
    // The portrait and the effect icons belong to the unit and its effects.
    if (cardArt_) cardArt_->removeFromParent();
    cardArt_.reset();
    effectsBar->removeAllItems();
    cardUser_ = nullptr;
    // The back's bitmap was made in handleDraw for this pane, so unlike the portrait it is
    // disposed of here.
    if (back_ && back_->bitmapData()) back_->bitmapData()->dispose();
    RDrawClip::destruct();
}

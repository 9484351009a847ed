/*
 * Shows the details of one ability or one status effect: icon, name, type, text and, where it
 * applies, a cost. Each setCardUser overload records its source, clears the optional parts, copies
 * the texts and then adds the parts that this kind of source needs. handleDraw lays everything out
 * on a 234 unit grid and sets iconRect_, which addIcon uses for icons that arrive later. The pane
 * holds raw pointers to its source, so forget must be called before that source is deleted.
 */
#include "view/VX_SpellDetailsPane.hpp"

#include "foundation/RM.hpp"
#include "view/VX_HudArt.hpp"
#include "vx/VX_StatusEffect.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"

using namespace platform;

namespace {
constexpr double kRef = 234;
constexpr unsigned kCancelSlot = 8;
constexpr double kTitleMargin = 5;  // between a title and the card's right edge, in card units
constexpr double kSchoolTint = 0.6;  // the card behind a deck card's icon, toward its school

std::string spaced(const std::string& html) { return "<font letterspacing ='-.5'>" + html + "</font>"; }

std::shared_ptr<TextField> field(const char* name, double size, std::uint32_t color, bool bold, const char* font) {
    auto t = vxhud::textField(size, color, bold, font);
    t->name = name;
    return t;
}

std::shared_ptr<VX_IconContainer> iconPart(const char* name, const char* art, double w, double h) {
    auto i = std::make_shared<VX_IconContainer>(art);
    i->name = name;
    i->mouseEnabled = false;
    i->setSize(w, h);
    return i;
}
}  // namespace

VX_SpellDetailsPane::VX_SpellDetailsPane() {
    initAtReferenceSize();
    vxhud::ensureArtRegistered();
    cardName = field("cardName", 20, vxhud::PARCHMENT, true, vxhud::SERIF);
    cardTypeField = field("cardType", 14, vxhud::GOLD, false, vxhud::SERIF);
    costLabel = field("costLabel", 14, 0xC8C0D8, false, vxhud::SANS);
    costLabel->setText("Cost:");
    castingCost = field("castingCost", 18, 0xFFFFFF, true, vxhud::SANS);
    cardText = field("cardText", 14, 0xFFFFFF, false, vxhud::SANS);
    cardText->setAutoSize(TextField::AutoSize::None);
    cardText->setMultiline(true);
    cardText->setWordWrap(true);
    cardText->setWidth(224);
    cardText->setHeight(148);
    // The text takes mouse input so that its links can react to hovering, as styled below.
    cardText->mouseEnabled = true;
    auto sheet = std::make_shared<StyleSheet>();
    TextStyle hover;
    hover.color = vxhud::LINK_HOVER;
    sheet->setStyle("a:hover", hover);
    cardText->setStyleSheet(sheet);
    spellCard = iconPart("spellCard", "card_icon", 60, 70);
    manaIcon = iconPart("manaIcon", "mana_icon", 26, 26);
    cardIcon = iconPart("cardIcon", "card_icon", 20, 24);
    cancelButton = std::make_shared<VX_TouchButton>("", "cancel_icon");
    // The pane leaves its parent before the callback runs, so the callback sees it already
    // detached.
    cancelButton->setOnClick([this] {
        removeFromParent();
        if (onCloseEffectCard) onCloseEffectCard();
    });
    // The background goes in before the texts so that they lie above it. Cost parts, spell card
    // and cancel button are added when a source calls for them.
    addChild(back_);
    for (auto& t : {cardName, cardTypeField, cardText}) addChild(t);
}

// Both fill paths call this first, so that a cost row or cancel button from the previous source
// does not linger on the next one.
void VX_SpellDetailsPane::clearParts() {
    for (DisplayObject* o : {static_cast<DisplayObject*>(costLabel.get()), static_cast<DisplayObject*>(castingCost.get()),
                             static_cast<DisplayObject*>(spellCard.get()), static_cast<DisplayObject*>(manaIcon.get()),
                             static_cast<DisplayObject*>(cardIcon.get()), static_cast<DisplayObject*>(cancelButton.get())})
        o->removeFromParent();
    // The cancel button keeps its slot; only an effect's card shows it.
    if (menuItems.size() > kCancelSlot && menuItems[kCancelSlot] == cancelButton) menuItems[kCancelSlot].reset();
}

void VX_SpellDetailsPane::showCost(bool mana) {
    addChild(costLabel);
    addChild(castingCost);
    // The icon tells the currency: mana for a spell, cards for a discard ability.
    addChild(mana ? manaIcon : cardIcon);
}

// A null container leaves the current display untouched. The type line follows the container's
// class and its cost: a unit action costing 2 reads "Discard Ability" with a 2, one with a
// negative cost reads "Basic Action" with no cost row, and a container that is neither spell nor
// unit action reads "Passive Ability".
void VX_SpellDetailsPane::setCardUser(VX_AbilityContainer* container) {
    if (!container) return;
    cardUser_ = container;
    effectUser_ = nullptr;
    ++fills;
    clearParts();
    name.clear(), text.clear(), icon.clear(), costText.clear(), cardType.clear();
    costColor = VX_SpellAction::COST_PLAIN_COLOR;
    VX_Ability* ability = container->ability();
    if (!ability) return;
    name = ability->abilityName();
    text = ability->abilityDescription();
    icon = ability->iconClassName();
    // The icon is made on first display and stored on the container, so later displays reuse it.
    // Without an engine, a default services object makes it.
    if (!container->iconContainer) {
        VX_EngineServices fallback;
        VX_EngineServices& services = engine ? *engine : fallback;
        container->iconContainer = services.createEffectIcon(icon, iconRect_, {});
    }
    addIcon(container->iconContainer);
    vxhud::tint(icon_.get(), 0, 0);
    // The name is escaped to show as plain characters, while the description goes in as markup so
    // that its tags work.
    cardName->setHtmlText(spaced(vxhud::escape(name)));
    cardText->setHtmlText(spaced(text));
    auto* action = dynamic_cast<VX_TargetingAction*>(ability);
    if (auto* card = dynamic_cast<VX_SpellAction*>(container)) {
        if (card->spell()) {
            cardType = card->spell()->spellSchoolName() + " Spell";
            // The icon keeps its own colours (a full-colour picture on a square plate, which
            // a solid tint would flatten into a plain box); the card behind it takes the school's.
            vxhud::tint(spellCard.get(), card->spell()->tintColor(), kSchoolTint);
        }
        // A spell whose ability is not a targeting action has no cost to read and shows 0.
        costText = action ? std::to_string(action->cost()) : "0";
        costColor = card->castingCostColor();
        showCost(true);
        addChildAt(spellCard, 0);
    } else if (dynamic_cast<VX_UnitAction*>(container) && action && action->cost() >= 0) {
        cardType = "Discard Ability";
        costText = std::to_string(action->cost());
        showCost(false);
    } else if (dynamic_cast<VX_UnitAction*>(container)) {
        cardType = "Basic Action";
    } else {
        cardType = "Passive Ability";
    }
    cardTypeField->setHtmlText(spaced(cardType));
    castingCost->setHtmlText(vxhud::fontColor(costColor) + costText + "</font>");
    // Fitting comes after the texts are set, because it measures their width.
    fitTitles();
}

// Shrinks a title that would run past the right margin. At width 234 a title at x = 70 has 234 -
// 70 - 5 = 159 units of room, so one 200 wide is scaled to 0.795.
void VX_SpellDetailsPane::fitTitles() {
    const double W = myWidth, sx = W / kRef;
    // Written this way round, the test also rejects a scale that is not a number.
    if (!(sx > 0)) return;
    for (auto& t : {cardName, cardTypeField}) {
        // Back to full scale first, so the width is measured unshrunk and a short title after a
        // long one regains its size.
        t->scaleX = t->scaleY = sx;
        const double room = W - t->x - kTitleMargin * sx;
        if (t->width() > room && t->width() > 0) t->scaleX = t->scaleY = sx * room / t->width();
    }
}

// Works like the container overload, but reads its fields from the effect, tints the icon, shows
// no cost and adds the cancel button.
void VX_SpellDetailsPane::setCardUser(VX_StatusEffect* effect) {
    if (!effect) return;
    effectUser_ = effect;
    cardUser_ = nullptr;
    ++fills;
    clearParts();
    name = effect->effectName;
    text = effect->effectText;
    icon = effect->iconClassName();
    costText.clear();
    cardType = "Status Effect";
    addIcon(effect->iconContainer());
    vxhud::tint(icon_.get(), EFFECT_TINT, EFFECT_TINT_STRENGTH);
    cardName->setHtmlText(spaced(vxhud::escape(name)));
    cardText->setHtmlText(spaced(text));
    cardTypeField->setText(cardType);
    addMenuItemAt(cancelButton, kCancelSlot);
    fitTitles();
}

// Runs the matching setCardUser again on the same source, so all its values are read afresh; with
// no source it does nothing.
void VX_SpellDetailsPane::refresh() {
    if (cardUser_) {
        auto* c = cardUser_;
        cardUser_ = nullptr;
        setCardUser(c);
    } else if (effectUser_) {
        auto* e = effectUser_;
        effectUser_ = nullptr;
        setCardUser(e);
    }
}

// Takes an untyped pointer so that one call serves both kinds of source; afterwards refresh no
// longer reaches the forgotten one.
void VX_SpellDetailsPane::forget(const void* user) {
    if (user == cardUser_) cardUser_ = nullptr;
    if (user == effectUser_) effectUser_ = nullptr;
    if (icon_) icon_->removeFromParent();
    icon_.reset();
}

void VX_SpellDetailsPane::addIcon(const std::shared_ptr<DisplayObject>& newIcon) {
    // The old icon is detached, not destructed, because it belongs to its source and may be shown
    // again.
    if (icon_ && icon_ != newIcon) icon_->removeFromParent();
    icon_ = newIcon;
    if (!icon_) return;
    placeIcon();
    addChild(icon_);
}

void VX_SpellDetailsPane::placeIcon() {
    if (!icon_) return;
    icon_->x = iconRect_.x;
    icon_->y = iconRect_.y;
    // An icon that can draw itself is resized and drawn at once; other display objects are just
    // moved.
    if (auto* d = dynamic_cast<RDrawable*>(icon_.get())) {
        d->setSize(iconRect_.width, iconRect_.height);
        d->draw();
    }
}

void VX_SpellDetailsPane::handleDraw() {
    const double W = myWidth, H = myHeight, sx = W / kRef, sy = H / kRef;
    auto scratch = std::make_shared<Sprite>();
    scratch->addChild(vxhud::panel(W, H, 10 * sx));
    auto rule = vxhud::box(W - 16 * sx, 1, vxhud::GOLD, 0.5);
    rule->x = 8 * sx, rule->y = 78 * sy;
    scratch->addChild(rule);
    vxhud::replaceBitmap(*back_, vxhud::flatten(*scratch, myWidth, myHeight));
    // Both sides use the horizontal scale to keep the icon square. At scale 1 its centre is (36,
    // 41), the same as that of the 60 x 70 card placed at (6, 6).
    iconRect_ = {8 * sx, 13 * sy, 56 * sx, 56 * sx};
    // The engine gets the new rectangle too, so the size it works with matches the pane's.
    if (engine) engine->setAbilityIconRect(iconRect_);
    placeIcon();
    auto at = [&](DisplayObject& o, double x, double y, bool truncate) {
        // Truncating puts the icons on whole pixels: at scale 1.5, x = 123 gives 184.5 and becomes
        // 184.
        o.x = truncate ? double(int(x * sx)) : x * sx;
        o.y = truncate ? double(int(y * sy)) : y * sy;
    };
    at(*spellCard, 6, 6, true);
    spellCard->setSize(60 * sx, 70 * sy);
    at(*manaIcon, 120, 51, true);
    manaIcon->setSize(26 * sx, 26 * sy);
    // The mana and card icons share the centre (133, 64), so the cost row looks the same with
    // either.
    at(*cardIcon, 123, 52, true);
    cardIcon->setSize(20 * sx, 24 * sy);
    for (auto& i : {spellCard, manaIcon, cardIcon}) i->forceDraw();
    // One scale for both directions keeps the letters from being stretched when the pane is not
    // square.
    for (auto& t : {cardName, cardTypeField, costLabel, castingCost, cardText}) t->scaleX = t->scaleY = sx;
    at(*cardName, 70, 6, false);
    at(*cardTypeField, 70, 30, false);
    at(*costLabel, 70, 50, false);
    at(*castingCost, 143, 52, false);
    at(*cardText, 5, 82, false);
    // Must follow the placing above, since the room for a title depends on its x.
    fitTitles();
    VX_9Block::handleDraw();
}

void VX_SpellDetailsPane::destruct() {
    if (isDestructed) return;
    // The icon and the cancel button's slot: the icon belongs to its card user.
    if (icon_) icon_->removeFromParent();
    icon_.reset();
    cardUser_ = nullptr;
    effectUser_ = nullptr;
    if (back_ && back_->bitmapData()) back_->bitmapData()->dispose();
    // The cancel button is a child only while an effect is shown, so it is destructed here
    // explicitly.
    RM::destruct(cancelButton);
    VX_9Block::destruct();
}

/*
 * Keeps a row of spell buttons, one per added card, and can hand them over to a cost panel for a
 * while. A lent button changes its parent but keeps its place in menuIcons, and that place decides
 * both its label and its panel slot. poolCardsForDiscarding starts the lending and
 * returnCardsToSpellBar ends it; a card added in between is lent at once.
 */
#include "view/VX_SpellBar.hpp"

#include "view/VX_HudArt.hpp"
#include "view/VX_SpellButton.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"

using namespace platform;

namespace {
// Gives null for an empty pointer as well as for a card of another type, so callers test the
// result.
VX_SpellAction* asCard(const std::shared_ptr<VX_DeckCard>& c) { return dynamic_cast<VX_SpellAction*>(c.get()); }

void clearLook(VX_SpellButton& b) {
    b.setLabel("");
    vxhud::tint(b.spellBM.get(), 0, 0);
}
}  // namespace

VX_SpellBar::VX_SpellBar() { _useAnimations = false; }

// Labels follow the position, so removing the second of four cards turns the old 3 and 4 into 2
// and 3.
void VX_SpellBar::relabel() {
    for (std::size_t i = 0; i < menuIcons.size(); ++i)
        if (auto* b = dynamic_cast<VX_SpellButton*>(menuIcons[i].get())) b->setLabel(std::to_string(i + 1));
}

void VX_SpellBar::addCard(VX_SpellAction& card) {
    if (!card.spellButton()) card.createSpellButtonAsset();
    auto button = card.spellButton();
    // A card whose button is already in the bar is ignored, which keeps one entry per card.
    if (!button || indexOf(button.get()) >= 0) return;
    addMenuIcon(button);
    relabel();
    if (isLending_) lend(card);
}

void VX_SpellBar::removeCard(VX_SpellAction& card) {
    auto button = card.spellButton();
    if (!button) return;
    removeMenuIcon(button.get());
    button->removeFromParent();
    if (auto* b = dynamic_cast<VX_SpellButton*>(button.get())) clearLook(*b);
    relabel();
}

void VX_SpellBar::removeAllCards() {
    while (!menuIcons.empty()) {
        // This copy of the shared pointer keeps the icon alive after the menu lets go of it.
        auto icon = menuIcons.back();
        removeMenuIcon(icon.get());
        icon->removeFromParent();
        if (auto* b = dynamic_cast<VX_SpellButton*>(icon.get())) clearLook(*b);
    }
}

void VX_SpellBar::updateSpellStatus(VX_Player& player) {
    for (const auto& c : player.spellHand().spells()) {
        auto* card = asCard(c);
        auto* button = card ? dynamic_cast<VX_SpellButton*>(card->spellButton().get()) : nullptr;
        if (!button) continue;
        // An empty explanation means that nothing disables the card.
        const bool usable = card->getDisabledExplanation().empty();
        vxhud::tint(button->spellBM.get(), 0, usable ? 0 : DIM);
    }
}

void VX_SpellBar::lend(VX_SpellAction& card) {
    isLending_ = true;
    auto button = card.spellButton();
    // The card must already be in the bar, since its index picks the slot: position 5 goes to slot
    // 5, but position 6 goes to slot 7, past the confirm button.
    const int i = button ? indexOf(button.get()) : -1;
    if (i < 0) return;
    completeAnimations();
    card.enableDiscardToggleSelection();
    if (auto panel = costPanel.lock()) {
        const unsigned slot = panelSlotFor(unsigned(i));
        // Whatever occupies the slot is taken out before the button goes in.
        if (slot < panel->menuItems.size() && panel->menuItems[slot]) panel->removeMenuItem(panel->menuItems[slot].get());
        panel->addMenuItemAt(button, slot);
    }
}

void VX_SpellBar::poolCardsForDiscarding(VX_Player& player) {
    // Set here as well as in lend, so that even with no card to lend now, one added later still
    // goes to the panel.
    isLending_ = true;
    for (const auto& c : player.spellHand().spells())
        if (auto* card = asCard(c); card && c.get() != actionContainerToUse) lend(*card);
}

void VX_SpellBar::returnCardsToSpellBar(VX_Player& player) {
    isLending_ = false;
    resetMenuPositions();
    auto panel = costPanel.lock();
    for (const auto& c : player.spellHand().spells()) {
        auto* card = asCard(c);
        // The card being paid for was never lent. actionContainerToUse must stay the same from
        // pooling to return, or a lent card could be skipped here.
        if (!card || c.get() == actionContainerToUse) continue;
        card->enableSelection();
        auto button = card->spellButton();
        if (!button) continue;
        // The panel is held weakly; if it is gone, the buttons still return to the bar's own
        // layer.
        if (panel) panel->removeMenuItem(button.get());
        if (button->parent() != menuIconLayer.get()) menuIconLayer->addChild(button);
    }
}

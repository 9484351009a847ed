/*
 * Keeps the shared pile of card indexes and the list of cards in play, and moves cards between
 * them and the players' hands and mana pools. The back of the pile is the top, where cards are
 * drawn; the front is the bottom, where discards return. Each discard ends by counting the cards
 * in all these places against the deck size.
 */
#include "vx/services/VX_DeckStandIn.hpp"

#include <algorithm>

#include "platform/core/Trace.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"

VX_DeckStandIn::VX_DeckStandIn(VX_Engine& engine, const std::vector<int>& order) : engine_(engine) {
    numSpells_ = static_cast<int>(order.size());
    // Only a permutation of the deck indexes stacks a sound pile.
    std::vector<bool> seen(order.size(), false);
    // Entries out of range or repeated are skipped, while numSpells_ keeps the full length: the
    // order 0, 2, 2 gives the pile 0, 2.
    for (int index : order) {
        if (index < 0 || index >= numSpells_ || seen[static_cast<std::size_t>(index)]) {
            platform::trace("VX_SpellDeck: card order entry " + std::to_string(index) + " skipped");
            continue;
        }
        seen[static_cast<std::size_t>(index)] = true;
        pile_.push_back(index);
    }
}

VX_Player* VX_DeckStandIn::ownerOf(int index) const {
    for (const auto& p : engine_.players) {
        if (std::find(p->hand.begin(), p->hand.end(), index) != p->hand.end()) return p.get();
        if (std::find(p->manaCards.begin(), p->manaCards.end(), index) != p->manaCards.end()) return p.get();
    }
    return nullptr;
}

void VX_DeckStandIn::takeTopCard(VX_Player& player, int count) {
    for (int i = 0; i < count; ++i) {
        // With a full hand, an eliminated player or an empty pile, the card stays where it is.
        if (player.cardCount() >= maxHandSize || player.isEliminated || pile_.empty()) continue;
        int card = pile_.back();
        pile_.pop_back();
        player.addSpell(card);
    }
}

void VX_DeckStandIn::dealStartingHandToPlayer(VX_Player& player) { takeTopCard(player, startingHandSize); }

void VX_DeckStandIn::drawMana(VX_Player& player) {
    if (pile_.empty()) return;
    int card = pile_.back();
    pile_.pop_back();
    player.addToManaPool(card);
}

void VX_DeckStandIn::takeManaCards(VX_Player& player, int count) {
    for (int i = 0; i < count && !player.manaCards.empty(); ++i) {
        int card = player.manaCards.back();
        // The card leaves the pool before the hand is checked, so one that cannot be taken goes
        // under the pile instead of staying as mana.
        player.removeFromManaPool(card);
        if (player.cardCount() < maxHandSize && !player.isEliminated) {
            player.addSpell(card);
        } else {
            discardSpell(card);
        }
    }
}

void VX_DeckStandIn::discardSpell(int index) {
    // Only the in-play list is searched; a card still in a hand or mana pool must be removed
    // first, as discardCard does, or it would be counted twice.
    auto it = std::find(inPlay_.begin(), inPlay_.end(), index);
    if (it != inPlay_.end()) inPlay_.erase(it);
    pile_.insert(pile_.begin(), index);
    checkDeckSync();
}

void VX_DeckStandIn::putSpellInPlay(int index) { inPlay_.push_back(index); }

void VX_DeckStandIn::discardCard(int index) {
    if (VX_Player* owner = ownerOf(index)) {
        if (std::find(owner->manaCards.begin(), owner->manaCards.end(), index) != owner->manaCards.end()) {
            owner->removeFromManaPool(index);
        } else {
            owner->removeSpell(index);
        }
    }
    discardSpell(index);
}

void VX_DeckStandIn::checkDeckSync() {
    std::size_t total = pile_.size() + inPlay_.size();
    for (const auto& p : engine_.players) total += p->hand.size() + p->manaCards.size();
    // inSync_ is not set back to true, so only the first mismatch is traced.
    if (static_cast<int>(total) != numSpells_ && inSync_) {
        inSync_ = false;
        platform::trace("VX_SpellDeck: card count " + std::to_string(total) + " of " + std::to_string(numSpells_));
    }
}

/*
 * Keeps one player's cards in the order they were added and repeats each addition or removal on
 * the spell bar while that player is the engine's active one. The stored count is refreshed right
 * after every change to the list, so the two agree. Emptying the hand takes a card out here first
 * and only then passes it to the deck.
 */
#include "vx/VX_SpellHand.hpp"

#include <algorithm>

#include "vx/VX_DeckCard.hpp"
#include "vx/VX_EngineServices.hpp"
#include "vx/VX_SpellDeck.hpp"

VX_SpellHand::VX_SpellHand(VX_EngineServices& engine, VX_DeckPlayer* player) : engine_(&engine), player_(player) {}

bool VX_SpellHand::isLocal() const { return engine_ && player_ && engine_->activePlayer() == player_; }

void VX_SpellHand::addSpell(const std::shared_ptr<VX_DeckCard>& card) {
    if (!card) return;
    mySpells_.push_back(card);
    numSpells_ = mySpells_.size();
    if (isLocal()) engine_->spellBarAddCard(*card);
}

void VX_SpellHand::removeSpell(const std::shared_ptr<VX_DeckCard>& card) {
    auto it = std::find(mySpells_.begin(), mySpells_.end(), card);
    if (it == mySpells_.end()) return;
    mySpells_.erase(it);
    numSpells_ = mySpells_.size();
    if (isLocal()) engine_->spellBarRemoveCard(*card);
}

void VX_SpellHand::discardAllSpells() {
    // The loop walks a copy because removeSpell erases from mySpells_, which would invalidate the
    // iterator of a loop over the list itself.
    const auto cards = mySpells_;
    for (const auto& card : cards) {
        removeSpell(card);
        if (VX_SpellDeck* deck = engine_ ? engine_->spellDeck() : nullptr) deck->discardSpell(card);
    }
}

void VX_SpellHand::updateSpellManaCosts() {
    const auto cards = mySpells_;
    for (const auto& card : cards) card->updateAssets();
}

std::shared_ptr<VX_DeckCard> VX_SpellHand::getSpellAt(int position) const {
    if (position < 0 || position >= static_cast<int>(mySpells_.size())) return nullptr;
    return mySpells_[static_cast<size_t>(position)];
}

int VX_SpellHand::indexOf(const VX_DeckCard* card) const {
    for (size_t i = 0; i < mySpells_.size(); ++i)
        if (mySpells_[i].get() == card) return static_cast<int>(i);
    return -1;
}

void VX_SpellHand::destruct() {
    mySpells_.clear();
    numSpells_ = 0;
    // With no player, isLocal is false, so later calls no longer reach the spell bar.
    player_ = nullptr;
}

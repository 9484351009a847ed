/*
 * Moves a card between a player's hand or mana pool and the deck, with owner_ as a plain back
 * pointer that is set on assignment and cleared on discard.
 */
#include "vx/VX_DeckCard.hpp"

#include <algorithm>

#include "vx/VX_DeckPlayer.hpp"
#include "vx/VX_EngineServices.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_SpellHand.hpp"

VX_DeckCard::VX_DeckCard(VX_EngineServices* engine, std::string spellClass, std::string cardName, int deckIndex)
    : engine_(engine), spellClass_(std::move(spellClass)), cardName_(std::move(cardName)), deckIndex_(deckIndex) {}

void VX_DeckCard::assignToPlayer(VX_DeckPlayer& player) {
    owner_ = &player;
    player.spellHand().addSpell(shared_from_this());
}

// Sets only the owner; putting the card in the pool is left to the caller.
void VX_DeckCard::assignToPlayerAsMana(VX_DeckPlayer& player) { owner_ = &player; }

void VX_DeckCard::destruct() { owner_ = nullptr; }

void VX_DeckCard::discardMe() {
    // Keeps the card alive after the hand or pool drops its reference, until the deck has received
    // it.
    auto self = shared_from_this();
    if (VX_DeckPlayer* owner = owner_) {
        const auto& mana = owner->manaCards();
        if (std::find(mana.begin(), mana.end(), self) != mana.end())
            owner->removeFromManaPool(*this);
        else
            owner->spellHand().removeSpell(self);
    }
    if (VX_SpellDeck* deck = engine_ ? engine_->spellDeck() : nullptr) deck->discardSpell(self);
    owner_ = nullptr;
}

#include "vx/VX_DeckCard.hpp"

#include "vx/VX_DeckPlayer.hpp"
#include "vx/VX_SpellHand.hpp"

VX_DeckCard::VX_DeckCard(std::string spellClass, std::string cardName, int deckIndex)
    : spellClass_(std::move(spellClass)), cardName_(std::move(cardName)), deckIndex_(deckIndex) {}

void VX_DeckCard::assignToPlayer(VX_DeckPlayer& player) {
    owner_ = &player;
    player.spellHand().addSpell(shared_from_this());
}

void VX_DeckCard::assignToPlayerAsMana(VX_DeckPlayer& player) { owner_ = &player; }

void VX_DeckCard::destruct() { owner_ = nullptr; }

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VX_DeckCard;
class VX_DeckPlayer;
class VX_EngineServices;

// The one spell deck all players of a battle draw from: built from the fixed card
// block, stacked in the start command's order, dealing, drawing mana, taking
// discards back at the bottom, keeping the in-play list and checking that no card
// was lost.
class VX_SpellDeck {
public:
    static constexpr int maxHandSize = 7;
    static constexpr int startingHandSize = 7;
    static constexpr int BLOCK_SIZE = 50;
    static constexpr std::uint32_t COUNTER_COLOR = 0xFFFFFF;
    static constexpr std::uint32_t COUNTER_FAILED_COLOR = 0xFF0000;

    struct CardEntry {
        const char* spellClass;
        const char* cardName;
    };
    // The card block in deck-index order: ten cards per spell school.
    static const std::array<CardEntry, BLOCK_SIZE> CARD_BLOCK;

    // order: the start command's card order, a permutation of the deck indexes.
    // The engine owns the deck and outlives it.
    VX_SpellDeck(VX_EngineServices& engine, const std::vector<int>& order);

    // The cards the card order placed (a damaged order may leave some out).
    int numSpells() const { return numSpells_; }
    // A copy of the first numSpells cards of the full list; spells()[i] has deck index i.
    std::vector<std::shared_ptr<VX_DeckCard>> spells() const;
    // The card at that deck index, or null.
    std::shared_ptr<VX_DeckCard> getSpellAt(int index) const;
    // The draw pile, bottom first, and the in-play list.
    const std::vector<std::shared_ptr<VX_DeckCard>>& pile() const { return myCards_; }
    const std::vector<std::shared_ptr<VX_DeckCard>>& cardsInPlay() const { return myCardsInPlay_; }
    // False once a card count check failed (the counters are red).
    bool isInSync() const { return !syncFailed_; }

    void createSpellArray(int numCards);
    void shuffle(const std::vector<int>& order);
    void dealStartingHandToPlayer(VX_DeckPlayer& player);
    void drawMana(VX_DeckPlayer& player);
    void takeTopCard(VX_DeckPlayer& player, int count = 1);
    void takeManaCards(VX_DeckPlayer& player, int count);
    void discardSpell(const std::shared_ptr<VX_DeckCard>& card);
    void putSpellInPlay(const std::shared_ptr<VX_DeckCard>& card);
    void checkDeckSync();
    void destruct();

private:
    void placeSpellOnBottomOfDeck(const std::shared_ptr<VX_DeckCard>& card);
    void resetDeckSync();
    void updateDeckCounter();
    void updateInPlayCounter();
    std::uint32_t counterColor() const { return syncFailed_ ? COUNTER_FAILED_COLOR : COUNTER_COLOR; }

    VX_EngineServices* engine_;
    int numSpells_ = 0;
    std::vector<std::shared_ptr<VX_DeckCard>> spells_;
    std::vector<std::shared_ptr<VX_DeckCard>> myCards_;
    std::vector<std::shared_ptr<VX_DeckCard>> myCardsInPlay_;
    bool syncFailed_ = false;
};

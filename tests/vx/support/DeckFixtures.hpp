/*
 * Replaces the engine and player interfaces with in-memory recorders, so that deck and hand code
 * can run without a real screen. Counter texts, colors and spell bar changes land in public fields
 * that a test reads back, while players and deck are handed out just as the test set them. Build
 * the engine first, since each player registers itself there on construction.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "vx/VX_DeckCard.hpp"
#include "vx/VX_DeckPlayer.hpp"
#include "vx/VX_EngineServices.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_SpellHand.hpp"

// A stand-in engine: players, the deck, the counters and the spell bar, recorded.
class TestEngine : public VX_EngineServices {
public:
    // Non-owning and never pruned here: a player that is destroyed leaves a dangling pointer
    // behind.
    std::vector<VX_DeckPlayer*> players;
    VX_DeckPlayer* localPlayer = nullptr;
    VX_SpellDeck* deck = nullptr;
    std::string inDeckText, inPlayText;
    std::uint32_t inDeckColor = 0, inPlayColor = 0;
    std::vector<int> spellBar;  // deck indexes in bar order

    VX_DeckPlayer* activePlayer() override { return localPlayer; }
    std::vector<VX_DeckPlayer*> deckPlayers() override { return players; }
    VX_SpellDeck* spellDeck() override { return deck; }
    void setInDeckCounter(const std::string& text, std::uint32_t color) override {
        inDeckText = text;
        inDeckColor = color;
    }
    void setInPlayCounter(const std::string& text, std::uint32_t color) override {
        inPlayText = text;
        inPlayColor = color;
    }
    void spellBarAddCard(VX_DeckCard& card) override { spellBar.push_back(card.deckIndex()); }
    void spellBarRemoveCard(VX_DeckCard& card) override {
        // Drops every entry with this index, and does nothing if there is none.
        spellBar.erase(std::remove(spellBar.begin(), spellBar.end(), card.deckIndex()), spellBar.end());
    }
};

// A stand-in player with a hand and a mana pool.
class TestPlayer : public VX_DeckPlayer {
public:
    // The engine keeps this object's address, so a copied or moved player would not be registered.
    explicit TestPlayer(TestEngine& engine) : hand(engine, this) { engine.players.push_back(this); }

    VX_SpellHand hand;
    bool eliminated = false;
    std::vector<std::shared_ptr<VX_DeckCard>> mana;

    VX_SpellHand& spellHand() override { return hand; }
    int cardCount() const override { return static_cast<int>(hand.numSpells()); }
    bool isEliminated() const override { return eliminated; }
    const std::vector<std::shared_ptr<VX_DeckCard>>& manaCards() const override { return mana; }
    void addToManaPool(const std::shared_ptr<VX_DeckCard>& card) override {
        // The card learns its new owner before it is listed; taking it out of the hand is not done
        // here.
        card->assignToPlayerAsMana(*this);
        mana.push_back(card);
    }
    void removeFromManaPool(const VX_DeckCard& card) override {
        // Matches by address, not deck index, so an equal card held as another object stays.
        mana.erase(std::remove_if(mana.begin(), mana.end(), [&](const auto& c) { return c.get() == &card; }),
                   mana.end());
    }

    std::vector<int> handIndexes() const { return indexes(hand.spells()); }
    std::vector<int> manaIndexes() const { return indexes(mana); }

    static std::vector<int> indexes(const std::vector<std::shared_ptr<VX_DeckCard>>& cards) {
        std::vector<int> out;
        for (const auto& c : cards) out.push_back(c->deckIndex());
        return out;
    }
};

inline std::vector<int> identityOrder(int n) {
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// Counts down with both ends included: range(5, 3) gives 5, 4, 3, and range(2, 3) gives an empty
// list.
inline std::vector<int> range(int from, int downTo) {
    std::vector<int> out;
    for (int i = from; i >= downTo; --i) out.push_back(i);
    return out;
}

#pragma once

#include <string>
#include <vector>

class VX_Engine;
class VX_Player;

// The shared spell deck as the engine needs it until the real deck lands: cards are
// their deck indexes, stacked from the start order (first entry at the bottom),
// dealt and drawn from the top, returned to the bottom.
class VX_DeckStandIn {
public:
    static constexpr int kBlock = 50;
    static constexpr int maxHandSize = 7;
    static constexpr int startingHandSize = 7;

    VX_DeckStandIn(VX_Engine& engine, const std::vector<int>& order);
    int numSpells() const { return numSpells_; }
    bool validIndex(int index) const { return index >= 0 && index < numSpells_; }
    // The card's holder: the player whose hand or mana pool holds it, or null.
    VX_Player* ownerOf(int index) const;

    void dealStartingHandToPlayer(VX_Player& player);
    void drawMana(VX_Player& player);
    void takeTopCard(VX_Player& player, int count = 1);
    void takeManaCards(VX_Player& player, int count);
    void discardSpell(int index);
    void putSpellInPlay(int index);
    // The card leaves its hand or mana pool and goes to the bottom.
    void discardCard(int index);
    bool inSync() const { return inSync_; }

    const std::vector<int>& pile() const { return pile_; }  // first = bottom
    const std::vector<int>& inPlay() const { return inPlay_; }

private:
    void checkDeckSync();
    VX_Engine& engine_;
    int numSpells_ = 0;
    std::vector<int> pile_;
    std::vector<int> inPlay_;
    bool inSync_ = true;
};

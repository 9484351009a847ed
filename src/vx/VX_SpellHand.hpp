#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class VX_DeckCard;
class VX_DeckPlayer;
class VX_EngineServices;

// One player's hand of spell cards, mirrored into the spell bar when it belongs to
// the local player. The cards belong to the deck; the hand only lists them.
class VX_SpellHand {
public:
    // The engine and the player own the hand and outlive it.
    VX_SpellHand(VX_EngineServices& engine, VX_DeckPlayer* player);

    VX_DeckPlayer* player() const { return player_; }
    std::size_t numSpells() const { return numSpells_; }
    const std::vector<std::shared_ptr<VX_DeckCard>>& spells() const { return mySpells_; }

    void addSpell(const std::shared_ptr<VX_DeckCard>& card);
    void removeSpell(const std::shared_ptr<VX_DeckCard>& card);
    // Every card back to the bottom of the deck, in hand order (an eliminated player).
    void discardAllSpells();
    // Every card refreshes its shown card (the costs of the player's spells changed).
    void updateSpellManaCosts();
    // The card at a hand position, or null.
    std::shared_ptr<VX_DeckCard> getSpellAt(int position) const;
    int indexOf(const VX_DeckCard* card) const;
    void destruct();

private:
    bool isLocal() const;

    VX_EngineServices* engine_;
    VX_DeckPlayer* player_;
    std::vector<std::shared_ptr<VX_DeckCard>> mySpells_;
    std::size_t numSpells_ = 0;
};

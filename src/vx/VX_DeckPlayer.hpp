#pragma once

#include <memory>
#include <vector>

class VX_DeckCard;
class VX_SpellHand;

// What the spell deck and the hands need of a player. VX_Player implements it.
class VX_DeckPlayer {
public:
    virtual ~VX_DeckPlayer() = default;

    virtual VX_SpellHand& spellHand() = 0;
    // Cards in hand (mana cards do not count).
    virtual int cardCount() const = 0;
    virtual bool isEliminated() const = 0;
    // The mana pool in drawing order.
    virtual const std::vector<std::shared_ptr<VX_DeckCard>>& manaCards() const = 0;
    // Lets the card take the thaumarch as its user and appends it to the pool.
    virtual void addToManaPool(const std::shared_ptr<VX_DeckCard>& card) = 0;
    virtual void removeFromManaPool(const VX_DeckCard& card) = 0;
};

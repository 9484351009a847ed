#pragma once

#include <memory>
#include <string>

class VX_DeckPlayer;
class VX_EngineServices;

// What the spell deck and the hands need of a spell card. The spell container
// VX_SpellAction extends it with the spell itself; on its own it is a card that
// only moves between pile, hands and mana pools, which serves headless runs and tests.
class VX_DeckCard : public std::enable_shared_from_this<VX_DeckCard> {
public:
    // The engine (which outlives its cards) gives discardMe the deck; may be null.
    VX_DeckCard(VX_EngineServices* engine, std::string spellClass, std::string cardName, int deckIndex);
    virtual ~VX_DeckCard() = default;
    VX_DeckCard(const VX_DeckCard&) = delete;
    VX_DeckCard& operator=(const VX_DeckCard&) = delete;

    const std::string& spellClass() const { return spellClass_; }
    const std::string& cardName() const { return cardName_; }
    int deckIndex() const { return deckIndex_; }
    // The player whose hand or mana pool the card was last given to, or null.
    VX_DeckPlayer* cardOwner() const { return owner_; }

    // The card joins the player's hand (its caster becomes the player's thaumarch).
    virtual void assignToPlayer(VX_DeckPlayer& player);
    // The card takes the player's thaumarch as the user of its spell; nothing else changes.
    virtual void assignToPlayerAsMana(VX_DeckPlayer& player);
    // Leaves the owner's mana pool (or else the hand) and returns to the bottom of the deck.
    virtual void discardMe();
    // Refills the shown spell card when it shows this card.
    virtual void updateAssets() {}
    // Selection and the card's button; a plain card has neither.
    virtual void selectMe(bool /*fromBar*/ = true) {}
    virtual void deselectMe() {}
    virtual void createSpellButtonAsset() {}
    // A tap on the button selects the card (the hand is in the spell bar).
    virtual void enableSelection() {}
    // A tap on the button marks or unmarks the card for a payment (the hand is lent to the cost panel).
    virtual void enableDiscardToggleSelection() {}
    virtual void destruct();

    // Marked by the cost panel to pay a cost or to be discarded.
    bool markedForDiscard = false;

protected:
    void setCardOwner(VX_DeckPlayer* player) { owner_ = player; }
    VX_EngineServices* engine() const { return engine_; }

private:
    VX_EngineServices* engine_;
    std::string spellClass_;
    std::string cardName_;
    int deckIndex_;
    VX_DeckPlayer* owner_ = nullptr;
};

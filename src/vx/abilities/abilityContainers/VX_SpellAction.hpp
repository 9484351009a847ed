#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vx/VX_DeckCard.hpp"
#include "vx/abilities/abilityContainers/VX_ActionContainer.hpp"
#include "vx/abilities/actions/VX_Spell.hpp"

class VX_Engine;
class VX_Player;
class VX_SpellButtonPiece;
class VX_SpellHand;
class VX_Unit;

// One card of the shared spell deck. It carries its spell for the whole battle while
// the card moves between the deck, a mana pool, a hand and play; its user is the
// thaumarch of the player that holds it. It owns the card's button while the card is
// in the local player's hand, selects the card, starts casting or discarding through
// the cost panel, pays as a marked card, and, when its spell is performed, leaves the
// hand for the bottom of the deck or for play.
class VX_SpellAction : public VX_DeckCard, public VX_ActionContainer {
public:
    static constexpr std::uint32_t COST_LOWERED_COLOR = 0x00FF00;
    static constexpr std::uint32_t COST_RAISED_COLOR = 0xFF0000;
    static constexpr std::uint32_t COST_PLAIN_COLOR = 0xFFFFFF;

    // Makes the spell by class name; a class nobody registered yet becomes a
    // placeholder spell of the card's school that refuses use.
    VX_SpellAction(VX_EngineServices* engine, const std::string& spellClass, const std::string& cardName,
                   int deckIndex);

    VX_Spell* spell() const { return static_cast<VX_Spell*>(ability()); }
    VX_SpellHand* spellHand() const { return spellHand_; }
    const std::shared_ptr<VX_SpellButtonPiece>& spellButton() const { return spellButton_; }
    // The spell's user, or null.
    VX_Unit* user() const;
    // The player whose thaumarch uses the card: its holder, else the user's owner.
    VX_Player* cardPlayer() const;
    // In the local player's hand and shown in the spell bar (not lent to the cost panel).
    bool isInSpellBar() const;
    bool isLentToPanel() const { return lentToPanel_; }

    void assignToPlayer(VX_DeckPlayer& player) override;
    void assignToPlayerAsMana(VX_DeckPlayer& player) override;
    void discardMe() override;

    // The button, when the card's player is the local player and it has none yet.
    void createSpellButtonAsset() override;
    std::shared_ptr<VX_SpellButtonPiece> createActionButton();
    // Forgets the button without releasing it (a tutorial mission takes it over).
    void destroyActionButton();
    void enableSelection() override;
    void enableDiscardToggleSelection() override;
    void selectMe(bool fromBar = true) override;
    void deselectMe() override;
    // The spell card and its actions pane show this card.
    void populateSpellCard();
    void updateAssets() override;
    // Marks the card for the cost panel's payment, or unmarks it, then lets the panel check the cost.
    void expendForMana();
    // The cast and discard buttons of the actions pane.
    void castSpellFunction();
    void discardSpellFunction();

    std::string getDisabledExplanation(bool ignoreTurn = false, bool ignoreCost = false) override;
    void refreshAbility() override;
    // Run while the spell is performed, after the paid cards are gone and before the effect.
    void prepAction() override;
    VX_PanelAction panelAction() override;

    // The colour of the cost figure on the card.
    std::uint32_t castingCostColor() const;

    void destruct() override;

private:
    VX_Engine* battle() const;
    // The user becomes the player's thaumarch, when it has one.
    void takeThaumarchOf(VX_DeckPlayer& player);
    bool isSelected() const;
    bool isShownOnCard() const;
    bool isInLocalHand() const;
    void releaseButton();

    VX_SpellHand* spellHand_ = nullptr;
    std::shared_ptr<VX_SpellButtonPiece> spellButton_;
    bool lentToPanel_ = false;
};

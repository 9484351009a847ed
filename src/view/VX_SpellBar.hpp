#pragma once

#include <memory>

#include "foundation/VX_9Block.hpp"
#include "foundation/ZephWaveMenu.hpp"

class VX_DeckCard;
class VX_Player;
class VX_SpellAction;

// The local player's hand: one spell button per card in hand order, each labelled with
// its hot-key digit, dimmed when the card cannot be cast now. While hand cards pay for a
// unit ability, the buttons are lent to the cost panel and taken back afterwards.
class VX_SpellBar : public ZephWaveMenu {
public:
    static constexpr double DIM = 0.5;
    static constexpr unsigned CONFIRM_SLOT = 6;

    VX_SpellBar();

    bool useAnimations() const override { return false; }
    void addCard(VX_SpellAction& card);
    void removeCard(VX_SpellAction& card);
    void removeAllCards();
    void updateSpellStatus(VX_Player& player);
    void poolCardsForDiscarding(VX_Player& player);
    void returnCardsToSpellBar(VX_Player& player);
    bool isLending() const { return isLending_; }

    // The cost panel the hand is lent to, and the card it is paying for (never lent).
    std::weak_ptr<VX_9Block> costPanel;
    const VX_DeckCard* actionContainerToUse = nullptr;
    // The cost panel's slot for the card at a bar position: 6 holds its confirm button.
    static unsigned panelSlotFor(unsigned position) { return position >= CONFIRM_SLOT ? position + 1 : position; }

protected:
    void onMenuIconOver(platform::DisplayObject&) override {}
    void onMenuIconOut() override {}

private:
    void relabel();
    void lend(VX_SpellAction& card);
    bool isLending_ = false;
};

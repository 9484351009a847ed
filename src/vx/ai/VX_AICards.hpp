#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

class VX_AIAction;
class VX_AIUnit;

// The computer player's judgements about its cards: which cards pay for an action, how
// urgently its side needs healing (which ranks its healing spells), and which hand cards
// to give up before the turn ends.
struct VX_AICards {
    using ThoughtLog = std::function<void(const std::string&)>;

    // Action groups from the first given up to the last.
    static const std::array<int, 22> DISCARD_ORDER;
    static constexpr double HEALING_DISCARD_SHIFT = -13.5;  // nobody needs healing
    static constexpr double SUMMON_DISCARD_SHIFT = -11.5;   // the summon limit is reached
    // Hand cards whose discard priority is above this are never discarded for better ones.
    static constexpr double DISCARD_THRESHOLD = 9;
    static constexpr int MAX_HAND_SIZE = 7;

    // The shifts a computer player applies to its own cards' discard priorities.
    struct DiscardMods {
        double healingDiscardMod = 0;
        double summonDiscardMod = 0;
    };

    // The group's place in the discard order (-1 when absent), shifted by mods when the
    // card's player is a computer player (mods given).
    static double discardPriority(int actionGroup, const DiscardMods* mods);
    // Discard priority ascending, then choice priority descending; no shuffle.
    static std::vector<VX_AIAction*> sortForDiscard(const std::vector<VX_AIAction*>& hand, const DiscardMods* mods);

    // The choice priorities of the healing spells, lower tried first.
    struct HealChoice {
        int bless = 0;
        int groupHeal = 0;
        bool groupHealShouldBeUsed = false;
        int fullHeal = 0;
        int healingTouch = 0;
        int combatHealing = 0;
        int revive = 0;
        // Somebody on the side is damaged, or an own guardian has fallen.
        bool needsHelp = false;
    };
    static HealChoice assessHealingNeeds(const std::vector<VX_AIUnit*>& allies, const std::vector<VX_AIUnit*>& ownUnits);

    // The cards that pay for the action: mana oldest first, or hand cards in discard order
    // without the protected one. Never more than there are; paidInFull says whether they cover it.
    struct Payment {
        std::vector<VX_AIAction*> marked;
        bool paidInFull = true;
    };
    static Payment payActionCost(const VX_AIAction& action, const std::vector<VX_AIAction*>& manaCards,
                                 const std::vector<VX_AIAction*>& hand, const VX_AIAction* protectFromDiscard,
                                 const DiscardMods* mods, const ThoughtLog& log = {});

    // The hand cards to give up, in the order they go: one per card above the hand limit
    // (hand plus unspent mana), each the first in discard order while its priority is at most the threshold.
    static std::vector<VX_AIAction*> cardsToDiscard(const std::vector<VX_AIAction*>& hand, int cardCount, int manaCount,
                                                    const DiscardMods* mods, const ThoughtLog& log = {});
};

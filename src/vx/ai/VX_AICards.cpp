/*
 * Ranks cards and picks those to give up, without changing the hand or the mana pool: the results
 * are lists of pointers or numbers for the caller to act on. Paying from the hand and discarding
 * for better cards share one order, built from discardPriority, so a shift in DiscardMods affects
 * both. The healing assessment stands apart and reads only the state of the units.
 */
#include "vx/ai/VX_AICards.hpp"

#include <algorithm>

#include "core/NumberText.hpp"
#include "vx/ai/VX_AIAction.hpp"
#include "vx/ai/VX_AISort.hpp"
#include "vx/ai/VX_AIUnit.hpp"

const std::array<int, 22> VX_AICards::DISCARD_ORDER = {22, 5, 12, 17, 8, 11, 10, 19, 3, 20, 2,
                                                       16, 15, 14, 18, 9, 7, 6, 21, 4, 1, 13};

namespace {

void write(const VX_AICards::ThoughtLog& log, const std::string& line) {
    if (log) log(line);
}

std::string num(double v) { return platform::numberToText(v); }

// Heal choice values, lower first.
constexpr int MAX_COUNTED_LOSS = 5;
// A damaged ally adds 1 or 2 points, so a group heal needs at least two damaged allies.
constexpr int GROUP_HEAL_POINTS = 3;

}  // namespace

double VX_AICards::discardPriority(int group, const DiscardMods* mods) {
    const auto it = std::find(DISCARD_ORDER.begin(), DISCARD_ORDER.end(), group);
    double value = it == DISCARD_ORDER.end() ? -1.0 : static_cast<double>(it - DISCARD_ORDER.begin());
    if (mods) {
        // HEALING stands at place 17, above the discard threshold of 9. A shift of -13.5 brings it
        // to 3.5, which makes it a card that may be given up.
        if (group == VX_AIAction::HEALING || group == VX_AIAction::SACRIFICE) value += mods->healingDiscardMod;
        if (group == VX_AIAction::SUMMONING) value += mods->summonDiscardMod;
    }
    return value;
}

std::vector<VX_AIAction*> VX_AICards::sortForDiscard(const std::vector<VX_AIAction*>& hand, const DiscardMods* mods) {
    return VX_AISort::byKeys(
        hand,
        [mods](VX_AIAction* a) {
            // Choice priority runs downwards because a lower one means a better card, so within a
            // group the least useful card goes first. The hand must hold no null pointers.
            return std::vector<double>{discardPriority(a->actionGroup(), mods), a->choicePriority()};
        },
        {VX_AISort::Dir::Ascending, VX_AISort::Dir::Descending});
}

VX_AICards::HealChoice VX_AICards::assessHealingNeeds(const std::vector<VX_AIUnit*>& allies,
                                                      const std::vector<VX_AIUnit*>& ownUnits) {
    int damaged = 0;
    int healPoints = 0;
    int greatestLoss = 0;
    int mageLoss = 0;
    int disabled = 0;
    int fallenGuardians = 0;
    for (VX_AIUnit* u : allies) {
        // Fallen allies are left out here; only own guardians count as fallen, in the second loop.
        if (!u || u->isDefeated() || u->lifeRemaining() >= u->lifeValue()) continue;
        const int lost = u->lifeLost();
        ++damaged;
        healPoints += lost > 1 ? 2 : 1;
        // The loss is capped at 5 for the comparison with healPoints, while mageLoss keeps the
        // full amount.
        greatestLoss = std::max(greatestLoss, std::min(lost, MAX_COUNTED_LOSS));
        if (u->isThaumarch()) mageLoss = std::max(mageLoss, lost);
        if (u->hasEffect("Stunned") || u->hasEffect("Immobilized")) ++disabled;
    }
    for (VX_AIUnit* u : ownUnits)
        if (u && u->isGuardian() && u->isDefeated()) ++fallenGuardians;

    HealChoice c;
    // A spell that is needed gets a value from 1 to 7 and one that is not gets 8 to 12, so every
    // needed spell is tried before any other.
    c.bless = disabled > 0 ? 1 : 12;
    c.groupHealShouldBeUsed = healPoints >= GROUP_HEAL_POINTS;
    c.groupHeal = c.groupHealShouldBeUsed ? 3 : 11;
    // A full heal leads when the damage sits on one unit. A single ally who lost 4 gives 4 against
    // 2 points, so the value is 2. Two ordinary allies who lost 4 each give 4 against 4, so it is
    // 4 and the group heal at 3 goes first.
    if (greatestLoss > healPoints || mageLoss > 3)
        c.fullHeal = 2;
    else
        c.fullHeal = greatestLoss >= 4 ? 4 : 10;
    c.healingTouch = greatestLoss >= 2 ? 5 : 9;
    c.combatHealing = greatestLoss >= 1 ? 6 : 8;
    c.revive = fallenGuardians > 0 ? 7 : 12;
    c.needsHelp = damaged > 0 || fallenGuardians > 0;
    return c;
}

VX_AICards::Payment VX_AICards::payActionCost(const VX_AIAction& action, const std::vector<VX_AIAction*>& manaCards,
                                              const std::vector<VX_AIAction*>& hand,
                                              const VX_AIAction* protectFromDiscard, const DiscardMods* mods,
                                              const ThoughtLog& log) {
    Payment pay;
    const int cost = action.cost();
    if (cost <= 0) return pay;
    write(log, "PAY ACTION COST FOR: " + action.abilityName());
    auto mark = [&](const std::vector<VX_AIAction*>& from) {
        // With cost 3 and two cards, both are marked and paidInFull becomes false; the caller has
        // to check it before using the action.
        const int n = std::min<int>(cost, static_cast<int>(from.size()));
        for (int i = 0; i < n; ++i) {
            write(log, "    Mark " + from[static_cast<size_t>(i)]->abilityName() + " for discard");
            pay.marked.push_back(from[static_cast<size_t>(i)]);
        }
        pay.paidInFull = n == cost;
    };
    if (action.costTypeName() == "Mana") {
        write(log, "  Discard from Mana Pool");
        mark(manaCards);
    } else if (action.costTypeName() == "Discard") {
        std::vector<VX_AIAction*> candidates;
        for (VX_AIAction* a : hand)
            if (a != protectFromDiscard) candidates.push_back(a);
        candidates = sortForDiscard(candidates, mods);
        write(log, "  Discard from Hand");
        for (VX_AIAction* a : candidates)
            write(log, "    " + num(discardPriority(a->actionGroup(), mods)) + ", " + num(a->choicePriority()) + ") " +
                           a->abilityName());
        mark(candidates);
    }
    write(log, "");
    return pay;
}

std::vector<VX_AIAction*> VX_AICards::cardsToDiscard(const std::vector<VX_AIAction*>& hand, int cardCount,
                                                     int manaCount, const DiscardMods* mods, const ThoughtLog& log) {
    write(log, "--DISCARD FOR BETTER CARDS--");
    // Six hand cards and three mana make 9, so 2 must go. At or below the limit the number is zero
    // or negative and the loop does not run.
    const int n = cardCount + manaCount - MAX_HAND_SIZE;
    write(log, "numCardsToDiscard: " + std::to_string(n));
    std::vector<VX_AIAction*> left = hand;
    std::vector<VX_AIAction*> chosen;
    for (int i = 0; i < n && !left.empty(); ++i) {
        const std::vector<VX_AIAction*> order = sortForDiscard(left, mods);
        VX_AIAction* first = order.front();
        // When the first card is above the threshold, so are the rest. Nothing leaves the list, so
        // the remaining rounds choose nothing either and fewer than n cards may be returned.
        if (!(discardPriority(first->actionGroup(), mods) <= DISCARD_THRESHOLD)) continue;
        write(log, "Discard " + first->abilityName());
        chosen.push_back(first);
        left.erase(std::find(left.begin(), left.end(), first));
    }
    return chosen;
}

#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "../../../../support/UnitBattle.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"

namespace vxtest {

// A battle in which Bob's hand starts with one chosen deck card. Alice: Wizard (1) at
// (6,5), Warrior (2) at (6,6), Paladin (3) at (7,5). Bob: Fighter Mage (4) at (1,5),
// Bard (5) at (2,5). Bob moves first; his first mana cards are 20, 21 and 22.
class CardCastTest : public UnitBattleTest {
protected:
    static constexpr int kManaCards[] = {20, 21, 22};

    static std::vector<Side> sides() {
        return {Side{"Alice", 0, {4, 6, 5}, {12, 6, 6}, {7, 7, 5}}, Side{"Bob", 1, {1, 1, 5}, {6, 2, 5}, {}}};
    }
    // Alice's seven cards, Bob's seven with the card first, then Bob's mana.
    static std::string order(int card) {
        std::vector<int> top = {40, 41, 42, 43, 44, 45, 47, card};
        for (int c : {36, 37, 38, 39, 48, 49})
            if (static_cast<int>(top.size()) < 14) top.push_back(c);
        for (int m : kManaCards) top.push_back(m);
        std::vector<int> deckOrder;
        for (int i = 0; i < 50; ++i)
            if (std::find(top.begin(), top.end(), i) == top.end()) deckOrder.push_back(i);
        for (auto it = top.rbegin(); it != top.rend(); ++it) deckOrder.push_back(*it);
        std::string out;
        for (std::size_t i = 0; i < deckOrder.size(); ++i)
            out += (i ? "," : "") + std::to_string(deckOrder[i]);
        return out;
    }
    VX_Engine& startWithCard(int card, bool animated = false,
                             const std::vector<Side>& battleSides = sides()) {
        auto& m = makeMain("Bob");
        m.animated = animated;
        m.setUseAnimations(animated);
        FlatRecord rec = Utils::stringToObject(startText(battleSides));
        rec.set("sS", order(card));
        m.addToCommandQue(Utils::objectToString(rec));
        settle();
        return engine();
    }
    VX_SpellAction& card(int index) {
        auto* c = dynamic_cast<VX_SpellAction*>(engine().spellDeck()->getSpellAt(index).get());
        if (!c) throw std::runtime_error("no spell card " + std::to_string(index));
        return *c;
    }
    // The cast of a card by Bob's thaumarch, paying its cost from his mana.
    std::string castCmd(int deckIndex, const std::string& targets, int cost) {
        std::string text = "cT=uA|uId=4|aT=S|i=" + std::to_string(deckIndex) + "|" + targets;
        std::string paid;
        for (int i = 0; i < cost && i < 3; ++i) paid += (i ? "," : "") + std::to_string(kManaCards[i]);
        if (!paid.empty()) text += "|cD=" + paid;
        return text;
    }
    int pileBottom() { return engine().spellDeck()->pile().front()->deckIndex(); }
};

}  // namespace vxtest

#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../support/UnitBattle.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/abilities/actions/VX_Spell.hpp"

namespace vxtest {

// A spell of the test's own: it targets its caster and does nothing but count.
class CountingSpell : public VX_Spell {
public:
    CountingSpell(const std::string& name, int school, int type, int cost) {
        myAbilityName = name;
        setSpellSchool(school);
        spellType = type;
        myCost = cost;
        primaryTargetingMethod = [this] { targetSelf(); };
        myActionEffect = [this] { ++effects; };
    }
    int effects = 0;
};

// Test spells under the class names of real deck cards, put back afterwards.
class SpellRegistration {
public:
    void add(const std::string& className, const std::string& name, int school, int type, int cost) {
        if (!saved_.count(className)) saved_[className] = VX_AbilityClasses::actionFactory(className);
        VX_AbilityClasses::registerAction(
            className, [=] { return std::make_shared<CountingSpell>(name, school, type, cost); });
    }
    ~SpellRegistration() {
        for (auto& [name, factory] : saved_) VX_AbilityClasses::registerAction(name, factory);
    }

private:
    std::map<std::string, VX_AbilityClasses::ActionFactory> saved_;
};

// The card order of a start command whose first cards off the pile are the given ones:
// Alice's hand, then Bob's, then the mana cards of the first turn.
inline std::string orderWithTop(const std::vector<int>& topFirst) {
    std::vector<int> order;
    for (int i = 0; i < 50; ++i)
        if (std::find(topFirst.begin(), topFirst.end(), i) == topFirst.end()) order.push_back(i);
    for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it) order.push_back(*it);
    std::string out;
    for (std::size_t i = 0; i < order.size(); ++i) out += (i ? "," : "") + std::to_string(order[i]);
    return out;
}

inline std::string startWithOrder(const std::vector<Side>& sides, const std::string& order) {
    FlatRecord rec = Utils::stringToObject(startText(sides));
    rec.set("sS", order);
    return Utils::objectToString(rec);
}

// Deck indexes used by the card tests.
constexpr int kFireball = 13;      // Destruction, attack spell
constexpr int kShield = 7;         // Augmentation, lasting effect
constexpr int kSleep = 25;         // Manipulation, lasting effect
constexpr int kHealingTouch = 33;  // Recovery, play and discard
constexpr int kIronGolem = 46;     // Summon

// Alice's Wizard (unit 1) at (1,5); Bob's Fighter Mage (unit 2) at (10,5) and his
// Barbarian (unit 3) at (10,3). Bob moves first. Bob holds the five test cards; his
// first mana cards are 3, 4 and 5.
class SpellCardTest : public UnitBattleTest {
protected:
    void SetUp() override {
        UnitBattleTest::SetUp();
        spells.add("VX_FireBall", "Fireball", VX_Spell::DESTRUCTION, VX_Spell::ATTACK_SPELL, 2);
        spells.add("VX_Shield", "Shield", VX_Spell::AUGMENTATION, VX_Spell::LASTING_EFFECT, 1);
        spells.add("VX_Sleep", "Sleep", VX_Spell::MANIPULATION, VX_Spell::LASTING_EFFECT, 2);
        spells.add("VX_HealingTouch", "Healing Touch", VX_Spell::RECOVERY, VX_Spell::PLAY_AND_DISCARD, 0);
        spells.add("VX_SummonIronGolem", "Iron Golem", VX_Spell::SUMMON, VX_Spell::SUMMON_SPELL, 0);
    }
    static std::vector<Side> sides() {
        return {Side{"Alice", 0, {4, 1, 5}, {}, {}}, Side{"Bob", 1, {1, 10, 5}, {5, 10, 3}, {}}};
    }
    static std::vector<int> topCards() {
        return {40,         41,      42,     43,
                44,         45,      47,  // Alice
                kFireball,  kShield, kSleep, kHealingTouch,
                kIronGolem, 30,      31,  // Bob
                3,          4,       5};  // Bob's first mana
    }
    VX_Engine& startBattle(bool animated = false) {
        auto& m = makeMain("Bob");
        m.animated = animated;
        m.setUseAnimations(animated);
        m.addToCommandQue(startWithOrder(sides(), orderWithTop(topCards())));
        settle();
        return engine();
    }
    VX_SpellAction& card(int index) {
        auto* c = dynamic_cast<VX_SpellAction*>(engine().spellDeck()->getSpellAt(index).get());
        if (!c) throw std::runtime_error("no spell card " + std::to_string(index));
        return *c;
    }
    static std::string castCmd(int deckIndex, int unitId, const std::string& paid) {
        std::string text = "cT=uA|uId=" + std::to_string(unitId) + "|aT=S|i=" + std::to_string(deckIndex) +
                           "|pTT=u|pT=" + std::to_string(unitId);
        if (!paid.empty()) text += "|cD=" + paid;
        return text;
    }
    bool inHand(int playerIndex, int deckIndex) {
        const auto hand = player(playerIndex).handIndexes();
        return std::find(hand.begin(), hand.end(), deckIndex) != hand.end();
    }
    bool inPlay(int deckIndex) {
        for (const auto& c : engine().spellDeck()->cardsInPlay())
            if (c->deckIndex() == deckIndex) return true;
        return false;
    }
    std::vector<int> pileBottom(std::size_t n) {
        std::vector<int> out;
        const auto& pile = engine().spellDeck()->pile();
        for (std::size_t i = 0; i < n && i < pile.size(); ++i) out.push_back(pile[i]->deckIndex());
        return out;
    }

    SpellRegistration spells;
};

}  // namespace vxtest

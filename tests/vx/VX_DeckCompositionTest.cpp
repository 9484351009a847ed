#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "abilities/abilityContainers/SpellCardFixture.hpp"
#include "vx/VX_EngineServices.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/abilities/actions/VX_PendingSpell.hpp"
#include "vx/abilities/actions/spells/VX_SpellCatalogue.hpp"

namespace {

std::vector<int> orderOf(int n) {
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// The classes of the block that no family has registered yet.
std::vector<std::string> pendingClasses() {
    VX_SpellCatalogue::registerAll();
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto& entry : VX_SpellDeck::CARD_BLOCK) {
        if (!seen.insert(entry.spellClass).second) continue;
        const auto factory = VX_AbilityClasses::actionFactory(entry.spellClass);
        if (!factory || !factory()) out.push_back(entry.spellClass);
    }
    return out;
}

}  // namespace

// Ten cards per school in school order, forty spells, the ten named ones twice.
TEST(VX_DeckComposition, TheBlockHoldsTenCardsPerSchoolAndTenDoubles) {
    VX_EngineServices services;
    VX_SpellDeck deck(services, orderOf(VX_SpellDeck::BLOCK_SIZE));
    ASSERT_EQ(deck.numSpells(), 50);
    std::map<std::string, int> copies;
    std::map<std::string, std::string> nameOfClass;
    for (int i = 0; i < deck.numSpells(); ++i) {
        const auto& entry = VX_SpellDeck::CARD_BLOCK[static_cast<std::size_t>(i)];
        ++copies[entry.spellClass];
        auto [it, fresh] = nameOfClass.emplace(entry.spellClass, entry.cardName);
        EXPECT_TRUE(fresh || it->second == entry.cardName) << entry.spellClass;
        auto* card = dynamic_cast<VX_SpellAction*>(deck.getSpellAt(i).get());
        ASSERT_NE(card, nullptr) << i;
        ASSERT_NE(card->spell(), nullptr) << i;
        EXPECT_EQ(card->deckIndex(), i);
        EXPECT_EQ(card->spell()->abilityName(), entry.cardName) << i;
        EXPECT_EQ(card->spell()->spellSchool(), i / 10 + 1) << i << " " << entry.cardName;
        if (dynamic_cast<VX_PendingSpell*>(card->spell())) continue;
        EXPECT_GE(card->spell()->spellType, VX_Spell::ATTACK_SPELL) << entry.cardName;
        EXPECT_LE(card->spell()->spellType, VX_Spell::PLAY_AND_DISCARD) << entry.cardName;
    }
    EXPECT_EQ(copies.size(), 40u);
    std::set<std::string> doubles;
    for (const auto& [cls, n] : copies) {
        EXPECT_LE(n, 2) << cls;
        if (n == 2) doubles.insert(nameOfClass[cls]);
    }
    EXPECT_EQ(doubles,
              (std::set<std::string>{"Sunder Armor", "Shield", "Ice Shards", "Fireball", "Teleport", "Sleep",
                                     "Dispel Magic", "Healing Touch", "Iron Golem", "Skeleton Warriors"}));
    deck.destruct();
}

TEST(VX_DeckComposition, TheDoubleBlockRepeatsTheBlockInOrder) {
    VX_EngineServices services;
    VX_SpellDeck deck(services, orderOf(2 * VX_SpellDeck::BLOCK_SIZE));
    ASSERT_EQ(deck.numSpells(), 100);
    for (int i = 0; i < VX_SpellDeck::BLOCK_SIZE; ++i) {
        EXPECT_EQ(deck.getSpellAt(i + VX_SpellDeck::BLOCK_SIZE)->spellClass(),
                  deck.getSpellAt(i)->spellClass())
            << i;
        EXPECT_EQ(deck.getSpellAt(i + VX_SpellDeck::BLOCK_SIZE)->deckIndex(), i + VX_SpellDeck::BLOCK_SIZE);
    }
    EXPECT_EQ(deck.getSpellAt(50)->cardName(), "Archon's Might");
    EXPECT_EQ(deck.getSpellAt(99)->cardName(), "Skeleton Warriors");
    deck.destruct();
}

// Every class of the block has its spell registered; a pending one is named here.
TEST(VX_DeckComposition, EveryClassOfTheBlockIsRegistered) {
    const auto pending = pendingClasses();
    std::string names;
    for (const auto& n : pending) names += " " + n;
    EXPECT_TRUE(pending.empty()) << "not registered:" << names;
}

namespace {

using namespace vxtest;

// Bob: Summoner (3) at (6,5), Paladin (4) at (6,6), Warrior (5) at (5,5). Alice:
// Wizard (1) at (2,2), Warrior (2, defense 17, so Sunder Armor finds a target) at (6,7)
// next to the Paladin. Walls at (8,3) and (9,3) in sight of the Summoner.
std::vector<Side> castSides() {
    return {Side{"Alice", 0, {4, 2, 2}, {12, 6, 7}, {}}, Side{"Bob", 1, {3, 6, 5}, {7, 6, 6}, {12, 5, 5}}};
}

class EveryCardCastTest : public UnitBattleTest {
protected:
    // Bob holds the card; his Summoner has placed a skeleton and his Paladin has fallen
    // to Alice's Warrior, so every kind of card finds its targets.
    void begin(int deckIndex) {
        // Alice's hand, Bob's hand with the card first, then three turns of mana.
        std::vector<int> others;
        for (int i = 0; i < VX_SpellDeck::BLOCK_SIZE; ++i)
            if (i != deckIndex) others.push_back(i);
        std::vector<int> top(others.begin(), others.begin() + 7);
        top.push_back(deckIndex);
        top.insert(top.end(), others.begin() + 7, others.begin() + 7 + 6 + 9);
        FlatRecord rec = Utils::stringToObject(startWithOrder(castSides(), orderWithTop(top)));
        std::string layout = rec.text("mL");
        for (int x : {8, 9}) layout[static_cast<std::size_t>(3 * 13 + x)] = 'X';
        rec.set("mL", layout);
        makeMain("Bob").addToCommandQue(Utils::objectToString(rec));
        settle();
        send(uA(3, 2, "pTT=s|pT=7;5"));
        send("cT=eT");
        send("cT=sT");
        send(attackCmd(2, 4, "20,20,20,20,20"));
        send("cT=eT");
        send("cT=sT");
    }
    // The command the client writes for the card: the first offered targets, the mana
    // cards that pay for it and the dice it draws.
    std::string castCommand(VX_SpellAction& card) {
        VX_Spell& s = *card.spell();
        s.selectTargets(true, false, true);
        auto pick = [](const VX_TargetingAction::Targets& offered, int count) {
            if (count <= 0 || static_cast<int>(offered.size()) <= count) return offered;
            return VX_TargetingAction::Targets(offered.begin(), offered.begin() + count);
        };
        s.setPrimaryTargets(pick(s.potentialTargets, s.primaryTargetCount));
        if (s.usesSecondaryTargeting()) {
            s.selectTargets(true, true, true);
            s.setSecondaryTargets(pick(s.potentialTargets, s.secondaryTargetCount));
            s.secondaryTargetingMode = false;
        }
        const std::string p = VX_TargetingAction::convertTargetTypeToCode(s.primaryTargetType);
        std::string text = "cT=uA|uId=" + std::to_string(s.abilityUser()->unitId) +
                           "|aT=S|i=" + std::to_string(card.deckIndex()) + "|pTT=" + p + "|pT=" +
                           VX_TargetingAction::convertTargetsArrayToString(p, s.primaryTargetsToActOn);
        if (!s.secondaryTargetsToActOn.empty()) {
            const std::string q = VX_TargetingAction::convertTargetTypeToCode(s.secondaryTargetType);
            text += "|sTT=" + q +
                    "|sT=" + VX_TargetingAction::convertTargetsArrayToString(q, s.secondaryTargetsToActOn);
        }
        std::string paid;
        const auto mana = player(1).manaIndexes();
        for (int i = 0; i < s.cost() && i < static_cast<int>(mana.size()); ++i)
            paid += (i ? "," : "") + std::to_string(mana[static_cast<std::size_t>(i)]);
        if (!paid.empty()) text += "|cD=" + paid;
        const auto dice = s.generateDiceRolls();
        if (!dice.empty()) text += "|dR=" + VX_TargetingAction::convertDiceToString(dice);
        return text;
    }
};

}  // namespace

// Every card of the block is cast by a command its holder writes: it leaves the hand,
// the command ends with input open, no card is lost, and the replay ends alike.
TEST_F(EveryCardCastTest, EveryCardOfTheBlockIsCastFromACommandList) {
    std::vector<std::string> pending;
    for (int i = 0; i < VX_SpellDeck::BLOCK_SIZE; ++i) {
        const std::string name = VX_SpellDeck::CARD_BLOCK[static_cast<std::size_t>(i)].cardName;
        SCOPED_TRACE(std::to_string(i) + " " + name);
        begin(i);
        auto& card = dynamic_cast<VX_SpellAction&>(*engine().spellDeck()->getSpellAt(i));
        if (dynamic_cast<VX_PendingSpell*>(card.spell())) {
            pending.push_back(name);
            main.reset();
            continue;
        }
        ASSERT_GE(player(1).spellHand().indexOf(&card), 0);
        EXPECT_EQ(card.getDisabledExplanation(), "");
        const std::string command = castCommand(card);
        const std::size_t before = logEntries().size();
        send(command);
        EXPECT_LT(player(1).spellHand().indexOf(&card), 0) << command;
        for (const auto& line : logSince(before))
            EXPECT_EQ(line.find("fails because required targets"), std::string::npos) << command;
        EXPECT_TRUE(engine().actionFunctionsEnabled) << command;
        EXPECT_FALSE(engine().queueRunning()) << command;
        EXPECT_TRUE(engine().spellDeck()->isInSync()) << command;
        const std::string live = digest();
        EXPECT_EQ(replayDigest(), live) << command;
        main.reset();
    }
    std::string names;
    for (const auto& n : pending) names += " \"" + n + "\"";
    EXPECT_TRUE(pending.empty()) << "cards still pending:" << names;
}

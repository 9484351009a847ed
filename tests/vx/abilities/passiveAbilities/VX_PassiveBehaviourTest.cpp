#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../abilityContainers/SpellCardFixture.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/abilities/actions/VX_Spell.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

using namespace vxtest;

namespace {

// The first deck index of a card name in the deck's block.
int cardIndex(const std::string& name) {
    for (std::size_t i = 0; i < VX_SpellDeck::CARD_BLOCK.size(); ++i)
        if (VX_SpellDeck::CARD_BLOCK[i].cardName == name) return static_cast<int>(i);
    throw std::runtime_error("no card " + name);
}

// Alice: Fighter Mage (1) at (4,5), Barbarian (2) at (4,6). Bob: Wizard (3) at (6,5),
// Rogue (4) at (10,5). Bob moves first with the summons and Sleep in his hand.
class PassiveBehaviourTest : public UnitBattleTest {
protected:
    static constexpr int kFighterMage = 1, kBarbarian = 2, kWizard = 3, kRogue = 4, kCreature = 5;
    void begin(const std::vector<Side>& sides = {Side{"Alice", 0, {1, 4, 5}, {5, 4, 6}, {}},
                                                Side{"Bob", 1, {4, 6, 5}, {9, 10, 5}, {}}}) {
        const std::vector<int> top = {0, 1, 2, 3, 4, 5, 6,  // Alice
                                      cardIndex("Crystal Golem"), cardIndex("Water Elemental"),
                                      cardIndex("Earth Elemental"), cardIndex("Air Elemental"), cardIndex("Sleep"),
                                      cardIndex("Touch of Death"), cardIndex("Fireball"),  // Bob
                                      10, 11, 12,                                           // Bob's mana
                                      14, 15, 16,                                           // Alice's mana
                                      17, 18, 19};                                          // Bob's next
        auto& m = makeMain("Bob");
        m.addToCommandQue(startWithOrder(sides, orderWithTop(top)));
        settle();
    }
    void summon(const std::string& card, const std::string& square) {
        send("cT=uA|uId=" + std::to_string(player(1).thaumarch()->unitId) + "|aT=S|i=" +
             std::to_string(cardIndex(card)) + "|pTT=s|pT=" + square + "|cD=10,11");
    }
    void nextTurn() {
        send("cT=eT");
        if (auto next = engine().playerTakingTurn(); next && !next->hasStartedTurn) send("cT=sT");
    }
    VX_Spell& cardSpell(const std::string& name) {
        auto* c = dynamic_cast<VX_SpellAction*>(engine().spellDeck()->getSpellAt(cardIndex(name)).get());
        if (!c || !dynamic_cast<VX_Spell*>(c->spell())) throw std::runtime_error("no spell card " + name);
        return *dynamic_cast<VX_Spell*>(c->spell());
    }
};

}  // namespace

// Staggering Blow immobilizes what it hits, unless the unit is Relentless; the creature's
// attack is counted for its thaumarch.
TEST_F(PassiveBehaviourTest, StaggeringBlowImmobilizesButNotARelentlessUnit) {
    begin();
    summon("Crystal Golem", "5;5");
    ASSERT_EQ(unit(kCreature).unitName(), "Crystal Golem");
    const auto wizardAttacks = unit(kWizard).counters.attacksMade;
    send(attackCmd(kCreature, kBarbarian, "20,20,20,20"));
    EXPECT_TRUE(unit(kBarbarian).hasEffect("Immobilized"));
    EXPECT_EQ(unit(kWizard).counters.attacksMade, wizardAttacks + 1);
    EXPECT_EQ(unit(kWizard).counters.damageDealt, 4);
    EXPECT_EQ(unit(kCreature).counters.attacksMade, 0);
    nextTurn();
    nextTurn();
    const int life = unit(kFighterMage).lifeRemaining();
    send(attackCmd(kCreature, kFighterMage, "20,20,20,20"));
    EXPECT_EQ(unit(kFighterMage).lifeRemaining(), life - 4);
    EXPECT_FALSE(unit(kFighterMage).hasEffect("Immobilized"));
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(PassiveBehaviourTest, CrushingBlowAddsOneToEveryHitAttack) {
    begin();
    summon("Earth Elemental", "5;5");
    ASSERT_EQ(unit(kCreature).unitName(), "Earth Elemental");
    const int life = unit(kBarbarian).lifeRemaining();
    send(attackCmd(kCreature, kBarbarian, "20,1"));  // one hit of strength 2
    EXPECT_EQ(unit(kBarbarian).lifeRemaining(), life - 2);
}

TEST_F(PassiveBehaviourTest, GiverOfLifeHealsEveryAllyWhenItFalls) {
    begin();
    summon("Water Elemental", "5;5");
    ASSERT_EQ(unit(kCreature).unitName(), "Water Elemental");
    unit(kWizard).setLifeRemaining(3);
    unit(kRogue).setLifeRemaining(2);
    nextTurn();
    send(attackCmd(kFighterMage, kCreature, "20,20,20,20"));
    ASSERT_EQ(engine().getUnitWithId(kCreature), nullptr) << "the elemental fell";
    EXPECT_EQ(unit(kWizard).lifeRemaining(), 4);
    EXPECT_EQ(unit(kRogue).lifeRemaining(), 3);
    EXPECT_EQ(unit(kBarbarian).lifeRemaining(), unit(kBarbarian).lifeValue()) << "enemies gain nothing";
}

TEST_F(PassiveBehaviourTest, EtherealPassesThroughUnitsWhereOthersMayNot) {
    begin();
    summon("Air Elemental", "5;5");
    ASSERT_EQ(unit(kCreature).unitName(), "Air Elemental");
    EXPECT_TRUE(unit(kCreature).canPassUnits);
    EXPECT_FALSE(unit(kWizard).canPassUnits);
    // (3,5) lies behind the Fighter Mage at (4,5); the elemental walks straight through.
    send(moveCmd(kCreature, 3, 5));
    EXPECT_EQ(unit(kCreature).x * 100 + unit(kCreature).y, 305);
}

TEST_F(PassiveBehaviourTest, BowAndArrowShootsAnEnemyInSightFarAway) {
    begin();
    EXPECT_EQ(unit(kRogue).attackType, "R");
    auto& attack = *unit(kRogue).getActionAt(1);
    EXPECT_EQ(attack.targetingShortcut(), "TS_LOS");
    attack.aiSelectTargets(engine().grid->getSpace(10, 5));
    const auto found = attack.aiFoundTargets();
    EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                            [&](const VX_AITarget& t) { return t.unit == &unit(kBarbarian); }))
        << "the Barbarian six squares away";
}

TEST_F(PassiveBehaviourTest, SageMakesManipulationCheaperForTheWizardOnly) {
    begin();
    auto& mage = dynamic_cast<VX_Mage&>(unit(kWizard));
    const int withSage = mage.manipulationDiscount;
    EXPECT_GE(withSage, 1);
    EXPECT_EQ(cardSpell("Touch of Death").cost(), 2 - withSage);
    EXPECT_EQ(cardSpell("Fireball").cost(), 2 - mage.destructionDiscount) << "another school";
}

TEST_F(PassiveBehaviourTest, ArcaneInsightDrawsACardForEveryManipulationCast) {
    begin();
    player(1).valor = 10;
    player(1).refreshPlayerActions();
    const auto before = player(1).handIndexes();
    const int top = engine().spellDeck()->pile().back()->deckIndex();
    send("cT=uA|uId=3|aT=S|i=" + std::to_string(cardIndex("Sleep")) + "|pTT=u|pT=1|cD=10");
    ASSERT_TRUE(unit(kFighterMage).hasEffect("Stunned"));
    auto after = player(1).handIndexes();
    EXPECT_EQ(after.size(), before.size()) << "Sleep left the hand, one card came";
    EXPECT_NE(std::find(after.begin(), after.end(), top), after.end());
    EXPECT_TRUE(engine().spellDeck()->isInSync());
}

// Nature's Wrath: the Sorceress's destruction spells hit one harder once she has 15 valor.
TEST_F(PassiveBehaviourTest, NaturesWrathAddsOneToTheSorceresssDestructionSpells) {
    begin({Side{"Alice", 0, {1, 4, 5}, {5, 4, 6}, {}}, Side{"Bob", 1, {2, 6, 5}, {9, 10, 5}, {}}});
    const int life = unit(kBarbarian).lifeRemaining();
    player(1).valor = 15;
    player(1).refreshPlayerActions();
    send("cT=uA|uId=3|aT=S|i=" + std::to_string(cardIndex("Fireball")) + "|pTT=u|pT=2|cD=10,11|dR=20,1,1,1;1,1,1,1");
    EXPECT_EQ(unit(kBarbarian).lifeRemaining(), life - 2) << "one hit and the bonus";
}

/*
 * Tests passive abilities by what they change in play: damage, healing, movement, targets, mana
 * cost and card draws. The fixture builds a battle from chosen sides, walls and a hand for Bob
 * given by card name, and starts it through the command queue. The tests summon a creature or set
 * life and valor directly, then send commands with fixed dice, so that the outcome can be worked
 * out by hand. Some ask an action or a spell card what it would do instead of using it, and the
 * last one taps squares as a player would.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../abilityContainers/SpellCardFixture.hpp"
#include "view/VX_SpellButton.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/abilities/actions/VX_Spell.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

using namespace vxtest;

namespace {

// The first deck index of a card name in the deck's block.
int cardIndex(const std::string& name) {
    // A name that occurs more than once gives its lowest index. An unknown name throws, so a
    // misspelt card stops the test instead of stacking the wrong one.
    for (std::size_t i = 0; i < VX_SpellDeck::CARD_BLOCK.size(); ++i)
        if (VX_SpellDeck::CARD_BLOCK[i].cardName == name) return static_cast<int>(i);
    throw std::runtime_error("no card " + name);
}

// Alice: Fighter Mage (1) at (4,5), Barbarian (2) at (4,6). Bob: Wizard (3) at (6,5),
// Rogue (4) at (10,5). Bob moves first with the summons and Sleep in his hand.
class PassiveBehaviourTest : public UnitBattleTest {
protected:
    // Ids of the default sides in the order they are listed. The first creature summoned gets the
    // next free id, 5. Tests with other sides reuse the numbers for other units.
    static constexpr int kFighterMage = 1, kBarbarian = 2, kWizard = 3, kRogue = 4, kCreature = 5;
    static std::vector<Side> defaultSides() {
        return {Side{"Alice", 0, {1, 4, 5}, {5, 4, 6}, {}}, Side{"Bob", 1, {4, 6, 5}, {9, 10, 5}, {}}};
    }
    // walls: squares (x, y) that become walls on the board.
    static std::vector<std::string> defaultHand() {
        return {"Crystal Golem", "Water Elemental", "Earth Elemental", "Air Elemental", "Sleep", "Touch of Death",
                "Fireball"};
    }
    void begin(const std::vector<Side>& sides = defaultSides(), const std::vector<std::pair<int, int>>& walls = {},
               const std::vector<std::string>& bobsHand = defaultHand()) {
        // The deal takes seven cards for Alice and seven for Bob, so bobsHand should hold seven
        // names, or the mana behind it moves out of place. A name whose index is among the fixed
        // numbers would put one card in the list twice.
        std::vector<int> top = {0, 1, 2, 3, 4, 5, 6};  // Alice
        for (const auto& name : bobsHand) top.push_back(cardIndex(name));
        // Three cards a turn, for three turns.
        for (int i : {10, 11, 12, 14, 15, 16, 17, 18, 19}) top.push_back(i);  // Bob's mana, Alice's, Bob's next
        FlatRecord start = Utils::stringToObject(startWithOrder(sides, orderWithTop(top)));
        start.set("mL", layoutWithWalls(sides, walls));
        auto& m = makeMain("Bob");
        m.addToCommandQue(Utils::objectToString(start));
        settle();
    }
    // The sides' start squares as layoutFor writes them (two characters a cell), the rest
    // open or walled.
    static std::string layoutWithWalls(const std::vector<Side>& sides, const std::vector<std::pair<int, int>>& walls) {
        std::map<std::pair<int, int>, std::string> cells;
        // Walls go in first, so a side's start square on the same spot overwrites the wall.
        for (const auto& w : walls) cells[w] = "X";
        for (std::size_t i = 0; i < sides.size(); ++i) {
            // Sides count from 1 in the layout: for Bob, i is 1 and pos is "2", so his mage's
            // square becomes 21 and the other two 20 and 22.
            const std::string pos = std::to_string(i + 1);
            cells[{sides[i].g1.x, sides[i].g1.y}] = pos + "0";
            cells[{sides[i].mage.x, sides[i].mage.y}] = pos + "1";
            cells[{sides[i].g2.x, sides[i].g2.y}] = pos + "2";
        }
        std::string out;
        // Written row by row, x running fastest over 13 columns and 11 rows. The order matters,
        // because the cells are joined without separators.
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 13; ++x) {
                auto it = cells.find({x, y});
                out += it == cells.end() ? "O" : it->second;
            }
        return out;
    }
    // Bob's thaumarch casts, and the square is given as "x;y". The payment is fixed to 10 and 11,
    // so this works once in a battle.
    void summon(const std::string& card, const std::string& square) {
        send("cT=uA|uId=" + std::to_string(player(1).thaumarch()->unitId) + "|aT=S|i=" +
             std::to_string(cardIndex(card)) + "|pTT=s|pT=" + square + "|cD=10,11");
    }
    void nextTurn() {
        send("cT=eT");
        // Starts the next turn only if ending the last one has not already done so, which keeps it
        // from being started twice.
        if (auto next = engine().playerTakingTurn(); next && !next->hasStartedTurn) send("cT=sT");
    }
    VX_Spell& cardSpell(const std::string& name) {
        // The deck holds cards; the spell sits inside the card's action. Either cast can fail, and
        // then this throws instead of returning a bad reference.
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
    // Four dice that all hit take 4 life, which the counters below show.
    send(attackCmd(kCreature, kBarbarian, "20,20,20,20"));
    EXPECT_TRUE(unit(kBarbarian).hasEffect("Immobilized"));
    EXPECT_EQ(unit(kWizard).counters.attacksMade, wizardAttacks + 1);
    EXPECT_EQ(unit(kWizard).counters.damageDealt, 4);
    // The attack counts for the Wizard, who summoned the Golem, and leaves the Golem's own counter
    // at zero.
    EXPECT_EQ(unit(kCreature).counters.attacksMade, 0);
    // Through Alice's turn and back to Bob's, so that the Golem can attack again.
    nextTurn();
    nextTurn();
    const int life = unit(kFighterMage).lifeRemaining();
    send(attackCmd(kCreature, kFighterMage, "20,20,20,20"));
    // The blow lands in full, so the missing Immobilized effect is due to the unit and not to a
    // miss.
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
    // The 20 hits and the 1 misses: one hit takes 1 life and the passive adds 1, so 2 in all.
    send(attackCmd(kCreature, kBarbarian, "20,1"));  // one hit of strength 2
    EXPECT_EQ(unit(kBarbarian).lifeRemaining(), life - 2);
}

TEST_F(PassiveBehaviourTest, GiverOfLifeHealsEveryAllyWhenItFalls) {
    begin();
    summon("Water Elemental", "5;5");
    ASSERT_EQ(unit(kCreature).unitName(), "Water Elemental");
    // Set below full life, so there is lost life to recover: 3 becomes 4 and 2 becomes 3.
    unit(kWizard).setLifeRemaining(3);
    unit(kRogue).setLifeRemaining(2);
    nextTurn();
    send(attackCmd(kFighterMage, kCreature, "20,20,20,20"));
    // Looked up through the engine because the fallen unit is gone, and the lookup then gives
    // null.
    ASSERT_EQ(engine().getUnitWithId(kCreature), nullptr) << "the elemental fell";
    EXPECT_EQ(unit(kWizard).lifeRemaining(), 4);
    EXPECT_EQ(unit(kRogue).lifeRemaining(), 3);
    EXPECT_EQ(unit(kBarbarian).lifeRemaining(), unit(kBarbarian).lifeValue()) << "enemies gain nothing";
}

TEST_F(PassiveBehaviourTest, EtherealPassesThroughUnitsWhereOthersMayNot) {
    // Column 4 is walled but for Alice's two units at (4,5) and (4,6): the far side can be
    // reached only through them.
    std::vector<std::pair<int, int>> walls;
    // Leaves gaps at rows 5 and 6 alone, and both are filled by Alice's units.
    for (int y = 0; y < 11; ++y)
        if (y != 5 && y != 6) walls.emplace_back(4, y);
    begin(defaultSides(), walls);
    summon("Air Elemental", "5;5");
    ASSERT_EQ(unit(kCreature).unitName(), "Air Elemental");
    // Asks the move for its targets from the unit's own square without moving it, and looks for
    // one left of column 4.
    auto reachesFarSide = [&](int unitId) {
        auto& u = unit(unitId);
        auto& move = *u.getActionAt(0);
        move.aiSelectTargets(engine().grid->getSpace(u.x, u.y));
        const auto found = move.aiFoundTargets();
        return std::any_of(found.begin(), found.end(), [](const VX_AITarget& t) { return t.space && t.space->gX() < 4; });
    };
    EXPECT_TRUE(reachesFarSide(kCreature));
    EXPECT_FALSE(reachesFarSide(kWizard));
    // From (5,5) to (3,5), straight through the Fighter Mage at (4,5).
    send(moveCmd(kCreature, 3, 5));
    // Folds both coordinates into one number: x 3 and y 5 give 305.
    EXPECT_EQ(unit(kCreature).x * 100 + unit(kCreature).y, 305);
}

TEST_F(PassiveBehaviourTest, BowAndArrowShootsAnEnemyInSightFarAway) {
    begin();
    EXPECT_EQ(unit(kRogue).attackType, "R");
    auto& attack = *unit(kRogue).getActionAt(1);
    // The line of sight shortcut is what lets the attack reach (4,6) from (10,5).
    EXPECT_EQ(attack.targetingShortcut(), "TS_LOS");
    attack.aiSelectTargets(engine().grid->getSpace(10, 5));
    const auto found = attack.aiFoundTargets();
    EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                            [&](const VX_AITarget& t) { return t.unit == &unit(kBarbarian); }))
        << "the Barbarian six squares away";
}

TEST_F(PassiveBehaviourTest, SageMakesManipulationCheaperForTheWizardOnly) {
    begin();
    // Cast to a reference, so a unit that is no mage throws here instead of giving a null pointer.
    auto& mage = dynamic_cast<VX_Mage&>(unit(kWizard));
    const int withSage = mage.manipulationDiscount;
    EXPECT_GE(withSage, 1);
    // Touch of Death costs 2 before discounts. Fireball does too, but it is reduced by the
    // destruction discount alone.
    EXPECT_EQ(cardSpell("Touch of Death").cost(), 2 - withSage);
    EXPECT_EQ(cardSpell("Fireball").cost(), 2 - mage.destructionDiscount) << "another school";
}

TEST_F(PassiveBehaviourTest, ArcaneInsightDrawsACardForEveryManipulationCast) {
    begin();
    // The passive needs 10 valor. The refresh comes after the change so that the player's actions
    // take the new value into account.
    player(1).valor = 10;
    player(1).refreshPlayerActions();
    const auto before = player(1).handIndexes();
    // The back of the pile is its top, the next card to be drawn. It has to be read before the
    // cast, which draws it.
    const int top = engine().spellDeck()->pile().back()->deckIndex();
    send("cT=uA|uId=3|aT=S|i=" + std::to_string(cardIndex("Sleep")) + "|pTT=u|pT=1|cD=10");
    ASSERT_TRUE(unit(kFighterMage).hasEffect("Stunned"));
    auto after = player(1).handIndexes();
    // One spell out and one card in leave the size as it was, so the next line checks that the
    // newcomer is the card that lay on top.
    EXPECT_EQ(after.size(), before.size()) << "Sleep left the hand, one card came";
    EXPECT_NE(std::find(after.begin(), after.end(), top), after.end());
    EXPECT_TRUE(engine().spellDeck()->isInSync());
}

// Nature's Wrath: the Sorceress's destruction spells hit one harder once she has 15 valor.
TEST_F(PassiveBehaviourTest, NaturesWrathAddsOneToTheSorceresssDestructionSpells) {
    begin({Side{"Alice", 0, {1, 4, 5}, {5, 4, 6}, {}}, Side{"Bob", 1, {2, 6, 5}, {9, 10, 5}, {}}});
    const int life = unit(kBarbarian).lifeRemaining();
    // 15 is the valor this passive asks for; the refresh makes it count before the cast.
    player(1).valor = 15;
    player(1).refreshPlayerActions();
    // The two dice groups are parted by a semicolon. One die hits in the first and none in the
    // second, so the spell alone would take 1 life and the bonus makes it 2.
    send("cT=uA|uId=3|aT=S|i=" + std::to_string(cardIndex("Fireball")) + "|pTT=u|pT=2|cD=10,11|dR=20,1,1,1;1,1,1,1");
    EXPECT_EQ(unit(kBarbarian).lifeRemaining(), life - 2) << "one hit and the bonus";
}

// A unit at 1 life does not strike a Fire Shield in melee: the burn would defeat it.
TEST_F(PassiveBehaviourTest, NoMeleeStrikeOnAFireShieldThatWouldBurnTheStrikerDown) {
    begin({Side{"Alice", 0, {1, 4, 5}, {15, 5, 6}, {}}, Side{"Bob", 1, {4, 6, 5}, {9, 10, 5}, {}}});
    // Here id 2 is Alice's second unit at (5,6), not the Barbarian of the default sides.
    constexpr int kFireElemental = 2;
    ASSERT_EQ(unit(kFireElemental).unitName(), "Fire Elemental");
    auto& wizardAttack = *unit(kWizard).getActionAt(1);
    // The burn matters to a melee attacker, so the attack type is pinned before the outcome is
    // tested.
    ASSERT_EQ(unit(kWizard).attackType, "L");
    // At full life the same strike is worth making, so the refusal below comes from the Wizard's 1
    // life and not from range or side.
    EXPECT_TRUE(wizardAttack.makesSenseToUse(&unit(kFireElemental)));
    unit(kWizard).setLifeRemaining(1);
    EXPECT_FALSE(wizardAttack.makesSenseToUse(&unit(kFireElemental)));
    EXPECT_TRUE(wizardAttack.makesSenseToUse(&unit(kFighterMage))) << "no shield, no burn";
    // A ranged strike is not burnt.
    unit(kRogue).setLifeRemaining(1);
    EXPECT_TRUE(unit(kRogue).getActionAt(1)->makesSenseToUse(&unit(kFireElemental)));
}

// A two-target action: the first tap asks for the second target, the second asks for the
// confirmation, and a third tap on a new unit drops the first choice.
TEST_F(PassiveBehaviourTest, AThirdTapOfATwoTargetActionDropsTheFirstChoice) {
    begin(defaultSides(), {}, {"Reposition", "Sleep", "Fireball", "Heal", "Scribe", "Revive", "Unsummon"});
    // Without this setting the second choice would not have to wait for a confirming tap, and the
    // later taps would have nothing to change.
    main->settings["requireTargetConfirmation"] = true;
    auto& e = engine();
    auto* card = dynamic_cast<VX_SpellAction*>(e.spellDeck()->getSpellAt(cardIndex("Reposition")).get());
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->spellButton());
    // The first call fetches the button's handler and the second runs it, as a click would.
    card->spellButton()->onClick()();
    auto& panel = *e.manaGenerator;
    // Taps through the function set on the unit's square. A failed ASSERT leaves only this lambda,
    // so the test itself goes on.
    auto tapUnit = [&](int id) {
        auto* square = e.grid->getSpace(unit(id).x, unit(id).y);
        ASSERT_TRUE(square->selectFunction) << id;
        square->selectFunction();
    };
    const std::string select = "Select 2 units in range to cast \"Reposition\".";
    // rfind from position 0 that returns 0 means the text starts with the sentence; whatever
    // follows it is left open.
    ASSERT_EQ(panel.instructions.rfind(select, 0), 0u) << panel.instructions;
    tapUnit(kFighterMage);
    EXPECT_EQ(panel.instructions.rfind(select, 0), 0u) << "one more to choose: " << panel.instructions;
    tapUnit(kBarbarian);
    EXPECT_EQ(panel.instructions, "Click any of the selected units again to confirm your selection and perform this action.");
    // The choices keep to the last two: Fighter Mage and Barbarian become Barbarian and Rogue, the
    // older one first.
    tapUnit(kRogue);
    auto* spell = card->spell();
    ASSERT_NE(spell, nullptr);
    const auto& chosen = dynamic_cast<VX_TargetingAction*>(spell)->primaryTargetsToActOn;
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].get(), static_cast<VX_GridObject*>(&unit(kBarbarian)));
    EXPECT_EQ(chosen[1].get(), static_cast<VX_GridObject*>(&unit(kRogue)));
    // Nothing has been confirmed, so no action command may have been recorded yet.
    EXPECT_TRUE(entriesWith("cT=uA").empty());
}

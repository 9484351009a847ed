/*
 * Plays cards that summon, remove or revive units and checks that creatures, cards in play, the
 * deck and the log stay in step. The deck is stacked so that hands and mana are known in advance,
 * and the cast commands can then name cards by deck index. A summon card stays in play while a
 * creature of it lives and then returns to the bottom of the deck. Bob's summon limit decides
 * whether a new card pushes out an older one. The remaining tests look at offered targets, the
 * hooks for computer players and the warning shown before a cast.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../../abilityContainers/SpellCardFixture.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"
#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/gridObjects/attackers/units/VX_Creature.hpp"

using namespace vxtest;

namespace {

// These are positions in the deck, not types of card. The commands, the stacked order and the
// checks of the pile all use the same numbers.
constexpr int kIronGolemCard = 46;
constexpr int kSkeletonsCard = 47;
constexpr int kUnsummonCard = 37;
constexpr int kReviveCard = 35;

// Alice: Wizard (1) at (0,0), Barbarian (2) at (4,5). Bob: Fighter Mage (3) at (6,5),
// Paladin (4) at (3,5), next to the Barbarian. Bob moves first.
std::vector<Side> cardSides() {
    // The Paladin at (3,5) and the square (5,5) both touch the Barbarian at (4,5), so it can
    // attack the Paladin or a creature summoned there without moving first.
    return {Side{"Alice", 0, {4, 0, 0}, {5, 4, 5}, {}}, Side{"Bob", 1, {1, 6, 5}, {7, 3, 5}, {}}};
}

// Alice's hand, Bob's hand, Bob's first mana, Alice's first mana, Bob's second mana.
std::vector<int> topCards() {
    // Listed in the order of dealing: seven cards for each hand, then three mana cards for each
    // turn. Inserting or removing an entry shifts everything after it, which would break the mana
    // numbers written into the commands below.
    return {0,
            1,
            2,
            5,
            6,
            8,
            9,  // Alice
            kIronGolemCard,
            kSkeletonsCard,
            kUnsummonCard,
            kReviveCard,
            30,
            31,
            32,  // Bob
            10,
            11,
            12,  // Bob's mana
            14,
            15,
            16,  // Alice's mana
            17,
            18,
            19};  // Bob's next mana
}

class SummonCardTest : public UnitBattleTest {
protected:
    // The animation settings are made before the start command is queued, so that they already
    // apply while the battle is being set up.
    void begin(bool animated = false) {
        auto& m = makeMain("Bob");
        m.animated = animated;
        m.setUseAnimations(animated);
        m.addToCommandQue(startWithOrder(cardSides(), orderWithTop(topCards())));
        settle();
    }
    void endTurn() {
        send("cT=eT");
        // The start command is sent only when the next player has not begun yet, which avoids
        // starting the same turn twice.
        if (auto next = engine().playerTakingTurn(); next && !next->hasStartedTurn) send("cT=sT");
    }
    static std::string castAt(int deckIndex, const std::string& squares, const std::string& paid) {
        // Builds the cast of a card by unit 3 on squares. A semicolon separates x from y and a
        // comma separates squares, so "5;5,6;4" means (5,5) and (6,4). The last field lists the
        // deck indexes of the mana cards paid.
        return "cT=uA|uId=3|aT=S|i=" + std::to_string(deckIndex) + "|pTT=s|pT=" + squares + "|cD=" + paid;
    }
    static std::string castOn(int deckIndex, int target, const std::string& paid) {
        // The same command aimed at a unit, with its id as the primary target.
        return "cT=uA|uId=3|aT=S|i=" + std::to_string(deckIndex) + "|pTT=u|pT=" + std::to_string(target) +
               "|cD=" + paid;
    }
    std::vector<int> inPlayIndexes() {
        std::vector<int> out;
        for (const auto& c : engine().spellDeck()->cardsInPlay()) out.push_back(c->deckIndex());
        return out;
    }
    std::vector<int> summonCards(int playerIndex) {
        // Read from the player rather than from the deck. Both keep their own list of cards in
        // play, and the tests compare the two so that neither can fall behind.
        std::vector<int> out;
        for (const auto& c : player(playerIndex).summonCardsInPlay) out.push_back(c->deckIndex());
        return out;
    }
    // The front of the pile is its bottom, the place a used card returns to. The pile must not be
    // empty here.
    int bottomCard() { return engine().spellDeck()->pile().front()->deckIndex(); }
    std::vector<int> unitIdsNamed(int playerIndex, const std::string& name) {
        std::vector<int> out;
        // The list is read as units where possible and other entries are skipped. The ids come out
        // in list order, which for the two skeletons is 6 before 7.
        for (const auto& u : player(playerIndex).units)
            if (auto* unit = dynamic_cast<VX_Unit*>(u.get()); unit && unit->unitName() == name)
                out.push_back(unit->unitId);
        return out;
    }
};

const std::string kBob = "<font color='#009900'><b>Bob's </b>";

}  // namespace

// The summon limit of 1: Skeleton Warriors removes the Iron Golem and sends its card to
// the bottom; the skeletons' card stays in play until the second of them is gone.
TEST_F(SummonCardTest, SkeletonWarriorsAtTheLimitRemoveTheIronGolemAndItsCard) {
    begin();
    // Confirms that the stacked deck was dealt as planned. If these numbers were off, the payments
    // below would name cards Bob does not hold.
    ASSERT_EQ(player(1).manaIndexes(), (std::vector<int>{10, 11, 12}));
    send(castAt(kIronGolemCard, "7;5", "10"));
    // The four heroes have the ids 1 to 4, so the golem is unit 5 and the two skeletons that
    // follow become 6 and 7.
    ASSERT_EQ(unitIdsNamed(1, "Iron Golem"), std::vector<int>{5});
    EXPECT_EQ(summonCards(1), std::vector<int>{kIronGolemCard});
    EXPECT_EQ(inPlayIndexes(), std::vector<int>{kIronGolemCard});

    std::size_t before = logEntries().size();
    // One card places two creatures and is paid with the two mana cards left after the golem. The
    // square (5,5) is chosen so that the Barbarian can reach the first skeleton later.
    send(castAt(kSkeletonsCard, "5;5,6;4", "11,12"));
    const auto lines = logSince(before);
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  kBob + "<u><a href='event:u5'>Iron Golem</a></u></font> has been removed from play<br>"),
        lines.end());
    // Removing the golem has to clear its square, return its card and take it off both lists.
    // Forgetting one of these would leave the card in two places or a piece without a unit.
    EXPECT_EQ(engine().grid->getGamePiece(7, 5), nullptr);
    EXPECT_EQ(bottomCard(), kIronGolemCard);
    EXPECT_EQ(inPlayIndexes(), std::vector<int>{kSkeletonsCard});
    EXPECT_EQ(summonCards(1), std::vector<int>{kSkeletonsCard});
    EXPECT_EQ(unitIdsNamed(1, "Skeleton Warrior"), (std::vector<int>{6, 7}));
    // Packs both coordinates into one number, so 505 stands for (5,5) and 604 for (6,4).
    EXPECT_EQ(unit(6).x * 100 + unit(6).y, 505);
    EXPECT_EQ(unit(7).x * 100 + unit(7).y, 604);
    EXPECT_TRUE(engine().spellDeck()->isInSync());
    EXPECT_TRUE(engine().actionFunctionsEnabled);

    endTurn();  // Alice's Barbarian strikes the first skeleton down: the card stays
    // Five dice of 20 defeat skeleton 6. Skeleton 7 still belongs to the same card, so that card
    // must stay on both lists.
    send(attackCmd(2, 6, "20,20,20,20,20"));
    ASSERT_TRUE(unitIdsNamed(1, "Skeleton Warrior") == std::vector<int>{7});
    EXPECT_EQ(summonCards(1), std::vector<int>{kSkeletonsCard});
    EXPECT_EQ(inPlayIndexes(), std::vector<int>{kSkeletonsCard});

    endTurn();  // Bob unsummons the second: the card returns to the bottom
    // Card 17 is from the mana Bob drew for this second turn, since the first three were spent on
    // the summons.
    send(castOn(kUnsummonCard, 7, "17"));
    EXPECT_TRUE(unitIdsNamed(1, "Skeleton Warrior").empty());
    EXPECT_TRUE(summonCards(1).empty());
    EXPECT_TRUE(inPlayIndexes().empty());
    // The skeletons' card is the lowest in the pile, not the Unsummon card that was cast to get
    // rid of them.
    EXPECT_EQ(bottomCard(), kSkeletonsCard);
    EXPECT_TRUE(engine().spellDeck()->isInSync());
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// Summoned creatures move and attack in the turn of their summoning; an Iron Golem's hit
// stuns.
TEST_F(SummonCardTest, ACreatureActsInTheTurnItWasSummoned) {
    begin();
    // The golem is put on (5,5), next to the Barbarian, so it can strike at once. Its attack rolls
    // a single die, and the hit costs 1 life.
    send(castAt(kIronGolemCard, "5;5", "10"));
    ASSERT_EQ(unitIdsNamed(1, "Iron Golem"), std::vector<int>{5});
    send(attackCmd(5, 2, "20"));
    EXPECT_EQ(unit(2).lifeRemaining(), unit(2).lifeValue() - 1);
    EXPECT_TRUE(unit(2).hasEffect("Stunned"));
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// Revive brings the last defeated guardian back with 1 life, ready to act.
TEST_F(SummonCardTest, ReviveBringsTheDefeatedPaladinBackWithOneLife) {
    begin();
    endTurn();  // Alice's Barbarian defeats the Paladin
    send(attackCmd(2, 4, "20,20,20,20,20"));
    ASSERT_TRUE(unit(4).isDefeated());
    // A defeated hero is kept in this list, and Revive takes its unit from there. The test would
    // prove nothing if the list were empty.
    ASSERT_EQ(player(1).defeatedHeroes.size(), 1u);
    endTurn();
    ASSERT_EQ(player(1).manaIndexes(), (std::vector<int>{17, 18, 19}));
    const std::size_t before = logEntries().size();
    // The cast uses up all three mana cards of this turn and places the Paladin on the free square
    // (6,7), two steps from the caster.
    send("cT=uA|uId=3|aT=S|i=35|pTT=s|pT=6;7|cD=17,18,19");
    EXPECT_FALSE(unit(4).isDefeated());
    EXPECT_EQ(unit(4).lifeRemaining(), 1);
    EXPECT_EQ(unit(4).x * 100 + unit(4).y, 607);
    // The very same unit object must stand on the square again, with its old id, rather than a new
    // Paladin. The cast brings both pointers to one type for the comparison.
    EXPECT_EQ(engine().grid->getGamePiece(6, 7).get(), static_cast<VX_GridObject*>(&unit(4)));
    EXPECT_TRUE(player(1).defeatedHeroes.empty());
    const std::string paladin = kBob + "<u><a href='event:u4'>Paladin</a></u></font>";
    const auto lines = logSince(before);
    // The last two lines are read by counting from the end, which needs at least two of them. The
    // recovery is logged before the revival.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], paladin + " recovers 1 life<br>");
    EXPECT_EQ(lines.back(), paladin + " has been revived<br>");
    EXPECT_EQ(bottomCard(), kReviveCard);
    // Its turn-start reset gave it its actions.
    EXPECT_EQ(unit(4).abilities[2]->getDisabledExplanation(), "");
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// A Summoner's Army of Darkness raises the limit: both cards stay in play.
TEST_F(SummonCardTest, ArmyOfDarknessKeepsEverySummonCardInPlay) {
    auto& m = makeMain("Bob");
    // Bob has a Summoner here, so the shared start with its Fighter Mage does not fit. It is again
    // unit 3 at (6,5), which lets the same cast helpers work.
    m.addToCommandQue(
        startWithOrder({Side{"Alice", 0, {4, 0, 0}, {5, 4, 5}, {}}, Side{"Bob", 1, {3, 6, 5}, {}, {}}},
                       orderWithTop(topCards())));
    settle();
    ASSERT_EQ(unit(3).unitName(), "Summoner");
    // A limit this high is never reached by the two casts below, so the golem's card is not pushed
    // out and both lists keep the order of casting.
    EXPECT_EQ(player(1).maxSummons, 1000);
    send(castAt(kIronGolemCard, "7;5", "10"));
    send(castAt(kSkeletonsCard, "5;5,6;4", "11,12"));
    EXPECT_EQ(summonCards(1), (std::vector<int>{kIronGolemCard, kSkeletonsCard}));
    EXPECT_EQ(inPlayIndexes(), (std::vector<int>{kIronGolemCard, kSkeletonsCard}));
    EXPECT_EQ(unitIdsNamed(1, "Iron Golem").size(), 1u);
    EXPECT_EQ(unitIdsNamed(1, "Skeleton Warrior").size(), 2u);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// Summon Mastery gives +1 strength and +1 defense to the creatures of every summon spell
// of its mage, its own action included.
TEST_F(SummonCardTest, SummonMasteryStrengthensTheCreaturesOfCardsAndOfTheAction) {
    auto& m = makeMain("Bob");
    m.addToCommandQue(
        startWithOrder({Side{"Alice", 0, {4, 0, 0}, {5, 4, 5}, {}}, Side{"Bob", 1, {3, 6, 5}, {}, {}}},
                       orderWithTop(topCards())));
    settle();
    // Setting the valor alone does not give the ability. The abilities have to be refreshed before
    // it shows up, and the creatures must be summoned after that.
    player(1).valor = 15;
    unit(3).refreshAbilities();
    ASSERT_TRUE(unit(3).hasAbility("Summon Mastery"));
    send(castAt(kIronGolemCard, "7;5", "10"));
    send(uA(3, 2, "pTT=s|pT=5;5"));
    VX_Unit& golem = unit(unitIdsNamed(1, "Iron Golem").at(0));
    VX_Unit& skeleton = unit(unitIdsNamed(1, "Skeleton Warrior").at(0));
    // Without the bonus the golem has strength 1 and defense 17, and the skeleton 2 and 13. The
    // skeleton comes from the action and the golem from a card, so both ways of summoning are
    // covered.
    EXPECT_EQ(golem.strengthValue(), 2);
    EXPECT_EQ(golem.defenseValue(), 18);
    EXPECT_EQ(skeleton.strengthValue(), 3);
    EXPECT_EQ(skeleton.defenseValue(), 14);
}

// Revive offers squares only while a hero waits; Unsummon offers only creatures.
TEST_F(SummonCardTest, ReviveAndUnsummonOfferOnlyWhatTheyCanUse) {
    begin();
    // The spell is taken from its card in the deck and questioned without a cast. The cast to a
    // reference throws if the card at this index holds something else, which fails the test at
    // once.
    auto* revive = dynamic_cast<VX_SpellAction&>(*engine().spellDeck()->getSpellAt(kReviveCard)).spell();
    revive->selectTargets(true, false, true);
    // No hero has been defeated yet, so there is nobody to place and no square is offered,
    // although many are empty.
    EXPECT_EQ(revive->numPotentialTargets(), 0);
    auto* unsummon = dynamic_cast<VX_SpellAction&>(*engine().spellDeck()->getSpellAt(kUnsummonCard)).spell();
    unsummon->selectTargets(true, false, true);
    EXPECT_EQ(unsummon->numPotentialTargets(), 0);
    send(castAt(kIronGolemCard, "7;5", "10"));
    // The offer is not updated by itself when the board changes, so the targets are selected again
    // after the golem appears. The four heroes remain excluded.
    unsummon->selectTargets(true, false, true);
    ASSERT_EQ(unsummon->numPotentialTargets(), 1);
    EXPECT_EQ(unsummon->potentialTargets[0].get(), static_cast<VX_GridObject*>(&unit(5)));

    endTurn();  // Alice's Barbarian defeats the Paladin
    send(attackCmd(2, 4, "20,20,20,20,20"));
    endTurn();
    revive->selectTargets(true, false, true);
    EXPECT_GT(revive->numPotentialTargets(), 0);
    // With the Paladin waiting, squares are offered now, and each must be free because the revived
    // unit is placed right on it.
    for (const auto& t : revive->potentialTargets)
        EXPECT_EQ(engine().grid->getGamePiece(t->gX(), t->gY()), nullptr);
}

// Every summon spell waits while the summon cards in play reach the limit; under it the
// prototype creature's average damage is the estimate.
TEST_F(SummonCardTest, SummonHooksFollowTheSummonLimit) {
    begin();
    auto* skeletons = dynamic_cast<VX_SummonSpell*>(
        dynamic_cast<VX_SpellAction&>(*engine().spellDeck()->getSpellAt(kSkeletonsCard)).spell());
    ASSERT_NE(skeletons, nullptr);
    EXPECT_TRUE(skeletons->makesSenseToUse(&unit(2)));
    // The estimate comes from a prototype creature held by the spell, so it is available before
    // anything has been summoned.
    EXPECT_EQ(skeletons->getEstDamage(unit(2)),
              VX_AIEstimates::getAverageDamage(skeletons->creature()->attackerStats(), unit(2)));
    EXPECT_GT(skeletons->getEstDamage(unit(2)), 0);
    send(castAt(kIronGolemCard, "7;5", "10"));
    // The golem's card fills Bob's limit of 1. From then on the hook says no and the estimate
    // drops to 0, although playing the card by hand would still be possible by giving up the
    // golem.
    EXPECT_FALSE(skeletons->makesSenseToUse(&unit(2)));
    EXPECT_EQ(skeletons->getEstDamage(unit(2)), 0);
}

// At the limit the cost panel first names the card whose creatures will go.
TEST_F(SummonCardTest, CastingAtTheLimitWarnsOfTheCardThatWillBeRemoved) {
    begin();
    // The warning depends on this setting, so the test switches it on itself.
    main->settings["showActionWarnings"] = true;
    send(castAt(kIronGolemCard, "7;5", "10"));
    auto& skeletons = dynamic_cast<VX_SpellAction&>(*engine().spellDeck()->getSpellAt(kSkeletonsCard));
    // Starts the cast as a player would from the card, which opens the cost panel first. The golem
    // must still be there afterwards, because nothing has been confirmed or paid.
    skeletons.castSpellFunction();
    EXPECT_EQ(engine().manaGenerator->instructions,
              "WARNING: You can only have 1 summon spell in play at a time.  If you cast this spell, \"Iron "
              "Golem\" "
              "will be removed. Continue?");
    EXPECT_EQ(unitIdsNamed(1, "Iron Golem"), std::vector<int>{5});
}

// With two guardians down, Revive brings back the one defeated last.
TEST_F(SummonCardTest, ReviveBringsBackTheGuardianDefeatedLast) {
    auto& m = makeMain("Bob");
    m.addToCommandQue(startWithOrder(
        {Side{"Alice", 0, {4, 0, 0}, {5, 4, 5}, {}}, Side{"Bob", 1, {1, 6, 5}, {7, 3, 5}, {10, 4, 6}}},
        orderWithTop(topCards())));
    settle();
    ASSERT_EQ(unit(5).unitName(), "Samurai");
    endTurn();
    send(attackCmd(2, 4, "20,20,20,20,20"));
    endTurn();
    // The second of these two turn ends passes over Bob's turn without an action, since Alice's
    // Barbarian needs a new turn to attack again.
    endTurn();
    send(attackCmd(2, 5, "20,20,20,20,20"));
    endTurn();
    ASSERT_TRUE(unit(4).isDefeated());
    ASSERT_TRUE(unit(5).isDefeated());
    std::string paid;
    // By Bob's third turn his mana lies beyond the stacked part of the deck, so its numbers are
    // read from the player and joined with commas. The first one gets no comma in front.
    for (int c : player(1).manaIndexes()) paid += (paid.empty() ? "" : ",") + std::to_string(c);
    send("cT=uA|uId=3|aT=S|i=35|pTT=s|pT=6;7|cD=" + paid);
    EXPECT_FALSE(unit(5).isDefeated());
    EXPECT_TRUE(unit(4).isDefeated());
    // Just one entry is taken off the list. The Paladin, defeated first, stays there and could be
    // revived later.
    ASSERT_EQ(player(1).defeatedHeroes.size(), 1u);
    EXPECT_EQ(player(1).defeatedHeroes[0].get(), static_cast<VX_UnitApi*>(&unit(4)));
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

/*
 * Plays short battles between Alice and Bob and checks the special actions for their roster data,
 * the targets they offer and what a cast leaves behind. A test starts a battle from a list of
 * sides, asks an action for its offered targets or sends a textual command, then reads units,
 * board squares and new log lines. Unit ids run on through both sides in list order, so later
 * commands depend on how the sides were written. Several tests end by comparing the live state
 * with a replay of the battle, and two compare a battle with animation against one without.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../wallSpells/SpellBattle.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/abilityContainers/VX_AbilityContainer.hpp"
#include "vx/abilities/actions/basicActions/VX_Move.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Immobilize.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Stun.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Charge.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Flash.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_MindControl.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Sacrifice.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Scribe.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Teleport.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_BoardClips.hpp"
#include "view/animations/VX_BoardPictures.hpp"
#include "vx/services/VX_BoardMarks.hpp"

using namespace vxtest;

namespace {

using Squares = std::vector<std::pair<int, int>>;

// These prefixes open a font tag and leave it open, so the expected lines close it themselves
// after the unit's name. Dice lines name the player without the possessive and are therefore
// written out in full.
const std::string kAlice = "<font color='#990000'><b>Alice's </b>";
const std::string kBob = "<font color='#009900'><b>Bob's </b>";

// Alice: Wizard (1) at (1,0), Paladin (2) at (8,5). Bob: Fighter Mage (3) at (6,5),
// Barbarian (4) at (5,6). Bob's turn comes first.
std::vector<Side> moverSides() {
    // The three numbers of a unit are its class id and its x and y, so {7, 8, 5} is a Paladin at
    // (8,5). Empty braces leave the slot unused and take no unit id.
    return {Side{"Alice", 0, {4, 1, 0}, {7, 8, 5}, {}}, Side{"Bob", 1, {1, 6, 5}, {5, 5, 6}, {}}};
}

// Alice: Wizard (1) at (1,0), Barbarian (2) at (6,5). Bob: Summoner (3) at (10,5),
// Psionist (4) at (9,5), Samurai (5) at (7,6).
std::vector<Side> casterSides() {
    // The distances matter to the tests below: the Samurai touches the Barbarian at a corner,
    // while the Psionist stands three columns away from it on the same row.
    return {Side{"Alice", 0, {4, 1, 0}, {5, 6, 5}, {}}, Side{"Bob", 1, {3, 10, 5}, {8, 9, 5}, {10, 7, 6}}};
}

}  // namespace

// The expected data of one action. The class id and index say where to find it, and the other
// fields are compared with the action one by one.
struct ActionRow {
    int classId;
    int index;
    const char* name;
    int cost;
    const char* hotKey;
    int valor;
    int group;
    bool controlsQueue;
    const char* chargeSound;
    const char* castSound;
};

// Every special action comes from its class's roster list with its numbers.
TEST_F(SpellBattleTest, SpecialActionsComeFromTheRosterWithTheirNumbers) {
    // The five classes that own a special action are split over both sides, which gives them the
    // unit ids 1 to 5 in the order written here.
    start({Side{"Alice", 0, {1, 1, 0}, {5, 3, 0}, {8, 5, 0}}, Side{"Bob", 1, {3, 1, 10}, {10, 3, 10}, {}}});
    const ActionRow rows[] = {
        {1, 2, "Flash", 1, "F", 5, 13, false, "dmage_sphere", "Spell_x_ba_mark_hit"},
        {5, 2, "Charge", 1, "R", 0, 13, true, "Spell_x_fos_enchant_charge", ""},
        {8, 3, "Mind Control", 1, "I", 0, 12, true, "dmage_sphere", "s_ui_ig_awp_power_v2_44k"},
        {3, 3, "Sacrifice", 1, "S", 10, 21, false, "Spell_x_fos_enchant_charge", "Spell_cm_leechlife_hit"},
        {10, 2, "Eviscerate", 2, "V", 0, 19, false, "Spell_cd_debuff_charge", "Spell_x_ba_shred_blood"},
    };
    // Indexed by class id and giving the unit id in this battle: class 8 is unit 3 and class 10 is
    // unit 5. A zero marks a class that takes no part, so a new row needs its class added both
    // here and to the sides above.
    const int unitOfClass[] = {0, 1, 0, 4, 0, 2, 0, 0, 3, 0, 5};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* action = unit(unitOfClass[row.classId]).getActionAt(row.index);
        ASSERT_NE(action, nullptr);
        // The spell type is read through VX_Spell, so an action that is not a spell has to stop
        // the test here before the pointer is used.
        auto* spell = dynamic_cast<VX_Spell*>(action);
        ASSERT_NE(spell, nullptr);
        EXPECT_EQ(action->abilityName(), row.name);
        EXPECT_EQ(action->cost(), row.cost);
        EXPECT_EQ(action->hotKey, row.hotKey);
        EXPECT_EQ(action->requiredValor(), row.valor);
        EXPECT_EQ(action->actionGroup(), row.group);
        EXPECT_EQ(action->controlsProcessingQue, row.controlsQueue);
        EXPECT_EQ(action->chargeSound, row.chargeSound);
        EXPECT_EQ(action->castSound, row.castSound);
        EXPECT_EQ(spell->spellType, VX_Spell::PLAY_AND_DISCARD);
        EXPECT_TRUE(action->isCast());
    }
    // The description depends on the user: with one assigned it names the unit, and a newly built
    // Flash without a user says "You".
    EXPECT_EQ(unit(1).getActionAt(2)->abilityDescription(),
              "Relocate Fighter Mage up to 4 spaces away to a space adjacent to an enemy unit.");
    EXPECT_EQ(VX_Flash().abilityDescription(),
              "Relocate You up to 4 spaces away to a space adjacent to an enemy unit.");
    // Unit 4 is the Summoner and slot 3 is its Sacrifice, whose row above asks for 10 valor. Bob
    // has not earned that at the start, so the explanation names both the player and the amount.
    EXPECT_EQ(unit(4).abilities[3]->getDisabledExplanation(true),
              "Ability cannot be used until Bob has earned 10 Valor.");
}

TEST_F(SpellBattleTest, FlashOffersSquaresBesideAnEnemyWithinFourSpaces) {
    start(moverSides());
    auto* flash = unit(3).getActionAt(2);
    // The offer is the four squares that share an edge with the Paladin at (8,5). From (6,5), the
    // square (9,5) is 3 steps away straight through the Paladin but 5 steps around it, so a unit
    // in between does not block the count.
    EXPECT_EQ(squaresOf(offered(*flash)), (Squares{{7, 5}, {8, 4}, {8, 6}, {9, 5}}));
    const std::size_t before = logEntries().size();
    send(uA(3, 2, "pTT=s|pT=9;5"));
    EXPECT_EQ(unit(3).x, 9);
    EXPECT_EQ(unit(3).y, 5);
    // The unit's own coordinates and the board are checked separately, because a relocation has to
    // update both and also clear the square that was left.
    EXPECT_EQ(piece(9, 5), gridObject(unit(3)));
    EXPECT_EQ(piece(6, 5), nullptr);
    const auto lines = logSince(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], kBob +
                            "<u><a href='event:u3'>Fighter Mage</a></u></font> uses <u><a "
                            "href='event:a3_2'>Flash</a></u> on (9, 5)<br>");
    // No move was spent.
    EXPECT_EQ(unit(3).getActionAt(0)->usesLeft, VX_Move::USES_PER_TURN);
    // The live digest is stored first, and then the replay is compared with it. A cast whose
    // result could not be rebuilt by replaying the battle would fail here.
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(SpellBattleTest, FlashFromBesideAnEnemyMayLandBesideItAgain) {
    start(moverSides());
    // This first Flash puts the Fighter Mage on (7,5), already beside the Paladin. The two turn
    // ends then pass through Alice's turn and back to Bob, so that the action can be looked at
    // again.
    send(uA(3, 2, "pTT=s|pT=7;5"));
    endTurn();
    endTurn();
    // Its own square (7,5) drops out of the offer although it touches the enemy. The other three
    // remain, each 2 steps from (7,5), with (9,5) again counted through the Paladin.
    EXPECT_EQ(squaresOf(offered(*unit(3).getActionAt(2))), (Squares{{8, 4}, {8, 6}, {9, 5}}));
}

TEST_F(SpellBattleTest, FlashReachesAroundWallsOnlyAlongAPath) {
    // A wall at (7,5) between the Fighter Mage and the Paladin: (9,5) now lies 5 steps
    // away along any path and (7,5) is a wall; the squares above and below stay in reach.
    startWithWalls(moverSides(), {{7, 5}});
    // The squares (8,4) and (8,6) are still 3 steps away, for example (6,4), (7,4), (8,4). Unlike
    // a unit, a wall does stop the path.
    EXPECT_EQ(squaresOf(offered(*unit(3).getActionAt(2))), (Squares{{8, 4}, {8, 6}}));
}

TEST_F(SpellBattleTest, ChargeSprintsOntoASquareAroundAnEnemyWithoutSpendingTheMove) {
    start(moverSides());
    auto* charge = unit(4).getActionAt(2);
    // Charge also accepts squares at the enemy's corners, where Flash wants a shared edge. From
    // (5,6), the squares (7,4) and (9,6) are 4 steps away and are offered, while (8,4) and (9,5)
    // need 5 and (9,4) needs 6, so these three are missing.
    EXPECT_EQ(squaresOf(offered(*charge)), (Squares{{7, 4}, {7, 5}, {7, 6}, {8, 6}, {9, 6}}));
    const std::size_t before = logEntries().size();
    send(uA(4, 2, "pTT=s|pT=9;6"));
    EXPECT_EQ(unit(4).x, 9);
    EXPECT_EQ(unit(4).y, 6);
    const auto lines = logSince(before);
    // Two lines are written, one for the use of the action and one for the sprint, and the second
    // is the one that shows where the unit started and ended.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              kBob + "<u><a href='event:u4'>Barbarian</a></u></font> sprints from (5, 6) to (9, 6)<br>");
    EXPECT_EQ(unit(4).getActionAt(0)->usesLeft, VX_Move::USES_PER_TURN);
    // The unit must not keep the "Sprinted" effect after a charge, and the player must be able to
    // act again once the movement is over.
    EXPECT_FALSE(unit(4).hasEffect("Sprinted"));
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(SpellBattleTest, AnImmobilizedBarbarianCannotCharge) {
    start(moverSides());
    // The effect is put on the unit directly through the spell object, so no caster, card or
    // command is needed to set up the condition.
    std::make_shared<VX_Immobilize>()->immobilize(unit(4));
    EXPECT_EQ(unit(4).abilities[2]->getDisabledExplanation(), "You cannot charge while immobilized.");
}

// The charge arrives at sprint speed: 14 frames a square after the cast.
TEST_F(SpellBattleTest, AnimatedChargeEndsLikeAStillOne) {
    // The first entry holds the final state of the battle without animation and the second that of
    // the animated one. Each is taken as text before its battle ends, because the engine it is
    // read from belongs to that battle.
    std::string ends[2];
    for (int animated = 0; animated < 2; ++animated) {
        start(moverSides(), animated == 1);
        send(uA(4, 2, "pTT=s|pT=9;6"));
        EXPECT_EQ(unit(4).x, 9);
        EXPECT_TRUE(engine().actionFunctionsEnabled);
        ends[animated] = VX_StateDump::text(engine());
        endBattle();
    }
    // The hooks and the animation factory are static and outlive the battle, so they are cleared
    // here to keep them from reaching later tests.
    VX_BoardMarks::hooks = {};
    VX_SpellVisuals::animationFactory = nullptr;
    EXPECT_EQ(ends[0], ends[1]);
}

TEST_F(SpellBattleTest, MindControlMovesTheEnemyOnAFiveAndFailsBelow) {
    start(casterSides());
    std::size_t before = logEntries().size();
    // The command names two targets and a die: the enemy unit 2, the square (9,7) it should go to,
    // and the roll. That square is 3 columns and 2 rows from (6,5), which makes 5 steps, the full
    // reach.
    send(uA(4, 3, "pTT=u|pT=2|sTT=s|sT=9;7|dR=4"));
    auto lines = logSince(before);
    // A failed roll writes the use and the roll but no move line. The enemy stays at x 6, and the
    // player still gets control back.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "<font color='#009900'><b>Bob </b></font> rolls [4].  Mind Control fails.<br>");
    EXPECT_EQ(unit(2).x, 6);
    EXPECT_TRUE(engine().actionFunctionsEnabled);

    endTurn();
    endTurn();  // Bob again, with the action's use back
    before = logEntries().size();
    // The same targets with a roll of 5, the lowest that succeeds. A third log line now reports
    // the move, credited to Alice's unit although Bob caused it.
    send(uA(4, 3, "pTT=u|pT=2|sTT=s|sT=9;7|dR=5"));
    lines = logSince(before);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], kBob +
                            "<u><a href='event:u4'>Psionist</a></u></font> uses <u><a href='event:a4_3'>Mind "
                            "Control</a></u> on " +
                            kAlice + "<u><a href='event:u2'>Barbarian</a></u></font><br>");
    EXPECT_EQ(lines[1], "<font color='#009900'><b>Bob </b></font> rolls [5].  Mind Control succeeds.<br>");
    EXPECT_EQ(lines[2],
              kAlice + "<u><a href='event:u2'>Barbarian</a></u></font> moves from (6, 5) to (9, 7)<br>");
    EXPECT_EQ(unit(2).x, 9);
    EXPECT_EQ(unit(2).y, 7);
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(SpellBattleTest, MindControlCountsTheDestinationFromTheEnemy) {
    start(casterSides());
    auto* mind = unit(4).getActionAt(3);
    EXPECT_TRUE(contains(offered(*mind), gridObject(unit(2))));
    // The destination is chosen second and is measured from the enemy, so the primary target has
    // to be set before the secondary squares are asked for.
    mind->setPrimaryTargets({gridObject(unit(2))});
    const auto squares = squaresOf(offered(*mind, true));
    // Compares the count with exactly 1, so a square offered twice fails just as a missing one
    // does.
    auto has = [&](int x, int y) {
        return std::count(squares.begin(), squares.end(), std::make_pair(x, y)) == 1;
    };
    // Seen from the Psionist at (9,5) this square is 3 columns and 5 rows away, 8 steps in all.
    // Its presence shows that the caster's position plays no part in the count.
    EXPECT_TRUE(has(6, 0));   // 5 steps up, out of the Psionist's reach
    EXPECT_TRUE(has(1, 5));   // 5 steps left
    EXPECT_FALSE(has(0, 5));  // 6 steps
    EXPECT_FALSE(has(6, 5));  // the enemy's own square
    EXPECT_FALSE(has(9, 5));  // the Psionist's square
    EXPECT_FALSE(has(7, 6));  // the Samurai's square
    // A stunned or immobilized enemy is not offered.
    std::make_shared<VX_Stun>()->stun(unit(2));
    EXPECT_FALSE(contains(offered(*mind), gridObject(unit(2))));
}

TEST_F(SpellBattleTest, MindControlWritesOneRoll) {
    start(casterSides());
    auto* mind = unit(4).getActionAt(3);
    const auto dice = mind->generateDiceRolls();
    // The outer list holds groups of dice and the inner one the dice of a group, so this action
    // yields one group with one die.
    ASSERT_EQ(dice.size(), 1u);
    EXPECT_EQ(dice[0].size(), 1u);
}

// Shown dice delay the outcome; a failure shows the "Resists" marker over the enemy.
TEST_F(SpellBattleTest, AnimatedMindControlEndsLikeAStillOne) {
    VX_BoardPictures::install();
    std::string ends[2];
    for (int animated = 0; animated < 2; ++animated) {
        start(casterSides(), animated == 1);
        // The command goes straight into the queue so that the loop below can advance the battle
        // tick by tick and look at the board between ticks. A roll of 3 is below 5, so this is the
        // failing outcome.
        main->addToCommandQue(uA(4, 3, "pTT=u|pT=2|sTT=s|sT=9;7|dR=3"));
        bool marker = false;
        // Waits until the queue is idle and the player may act again. The limit of 3000 ticks
        // keeps a battle that never settles from hanging the test.
        for (int i = 0; i < 3000 && (engine().queueRunning() || !engine().actionFunctionsEnabled); ++i) {
            tick();
            // Once seen, the marker stays recorded, so it does not matter whether it is still on
            // the board when the loop ends.
            marker = marker || clipsIn("indicatorLayer", "VX_StatusMarker") > 0;
        }
        EXPECT_EQ(marker, animated == 1);
        ends[animated] = VX_StateDump::text(engine());
        endBattle();
    }
    EXPECT_EQ(ends[0], ends[1]);
}

TEST_F(SpellBattleTest, EviscerateTakesOneLifeWithoutDice) {
    start(casterSides());
    auto* eviscerate = unit(5).getActionAt(2);
    const auto targets = offered(*eviscerate);
    // The Barbarian at (6,5) touches the Samurai at (7,6) only at a corner, so diagonal neighbours
    // count. The Psionist at (9,5) is two columns away and is left out.
    EXPECT_TRUE(contains(targets, gridObject(unit(2))));
    EXPECT_TRUE(contains(targets, gridObject(unit(5))));  // the Samurai itself
    EXPECT_FALSE(contains(targets, gridObject(unit(4))));
    // No dice are generated, and the command sent below accordingly carries no roll.
    EXPECT_TRUE(eviscerate->generateDiceRolls().empty());
    const std::size_t before = logEntries().size();
    send(uA(5, 2, "pTT=u|pT=2"));
    EXPECT_EQ(unit(2).lifeRemaining(), 6);
    const auto lines = logSince(before);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], kAlice + "<u><a href='event:u2'>Barbarian</a></u></font> loses 1 life<br>");
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(SpellBattleTest, EviscerateDefeatsAUnitWithOneLife) {
    start(casterSides());
    // Lowers the life to 1 first, so that the single point Eviscerate takes brings it to zero and
    // must count as a defeat.
    unit(2).setLifeRemaining(1);
    send(uA(5, 2, "pTT=u|pT=2"));
    EXPECT_TRUE(unit(2).isDefeated());
}

TEST_F(SpellBattleTest, ASamuraiMayEviscerateItself) {
    start(casterSides());
    send(uA(5, 2, "pTT=u|pT=5"));
    // The caster takes the same loss of 1 as any other target, from 5 life to 4, with no reduction
    // for hitting itself.
    EXPECT_EQ(unit(5).lifeRemaining(), 4);
}

TEST_F(SpellBattleTest, SacrificeTradesAVisibleCreatureForUpToThreeLife) {
    start(casterSides());
    // Five units are on the board, so the summoned creature gets id 6. The later lookup and the
    // sacrifice command both rely on that number.
    send(uA(3, 2, "pTT=s|pT=10;7"));  // the Summoner raises a skeleton
    auto skeleton = std::dynamic_pointer_cast<VX_Unit>(engine().getUnitWithId(6));
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->unitName(), "Skeleton Warrior");
    auto* sacrifice = unit(3).getActionAt(3);
    // Only the creature is offered, not the Psionist or the Samurai.
    const auto targets = offered(*sacrifice);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0], gridObject(*skeleton));

    // Alice's Barbarian wounds the Summoner by 2; the sacrifice restores only those 2.
    endTurn();
    // The Barbarian walks 3 columns and 1 row to (9,4), which touches the Summoner's square (10,5)
    // at a corner and so allows the attack that follows.
    send(uA(2, 0, "pTT=s|pT=9;4"));
    // Of the five dice the two 20s hit for 1 life each and the three 1s miss, which takes the
    // Summoner from 6 to 4.
    send(attackCmd(2, 3, "20,20,1,1,1"));
    ASSERT_EQ(unit(3).lifeRemaining(), 4);
    endTurn();
    const std::size_t before = logEntries().size();
    send(uA(3, 3, "pTT=u|pT=6"));
    EXPECT_TRUE(skeleton->isDefeated());
    EXPECT_EQ(unit(3).lifeRemaining(), 6);  // capped at its life of 6
    const auto lines = logSince(before);
    // The log names the full 3 even though 4 + 3 is cut to 6 and just 2 life came back. The line
    // is searched for among the others, so its position is not fixed.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        kBob + "<u><a href='event:u3'>Summoner</a></u></font> recovers 3 life<br>"),
              lines.end());
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// At full life the creature is still destroyed.
TEST_F(SpellBattleTest, SacrificeAtFullLifeStillDestroysTheCreature) {
    start(casterSides());
    send(uA(3, 2, "pTT=s|pT=10;7"));
    auto skeleton = engine().getUnitWithId(6);
    ASSERT_NE(skeleton, nullptr);
    // The Summoner has lost nothing here, so the sacrifice gains no life. The cost is paid all the
    // same, and the life stays at 6.
    send(uA(3, 3, "pTT=u|pT=6"));
    EXPECT_TRUE(skeleton->isDefeated());
    EXPECT_EQ(unit(3).lifeRemaining(), 6);
}

TEST_F(SpellBattleTest, TeleportOffersEveryEmptySquareButAGateway) {
    start(moverSides());
    VX_Teleport teleport;
    teleport.assignUser(&unit(3));
    // The flag is set on the square directly, so no Gateway has to be cast. The square holds no
    // piece, which makes the flag the sole reason for leaving it out.
    square(12, 10).hasGateway = true;
    const auto squares = squaresOf(offered(teleport));
    // The board has 13 columns and 11 rows, 143 squares. Taking away the 4 occupied ones and the
    // gateway leaves 138, so neither distance nor line of sight limits the offer.
    EXPECT_EQ(squares.size(), 13u * 11u - 4u - 1u);
    EXPECT_EQ(std::count(squares.begin(), squares.end(), std::make_pair(12, 10)), 0);
    EXPECT_EQ(std::count(squares.begin(), squares.end(), std::make_pair(6, 5)), 0);
    // A command naming the gateway or a wall leaves the caster where it stands.
    cast<VX_Teleport>(unit(3), {squareTarget(12, 10)});
    EXPECT_EQ(piece(6, 5), gridObject(unit(3)));
    square(12, 10).hasGateway = false;
    cast<VX_Teleport>(unit(3), {squareTarget(12, 10)});
    EXPECT_EQ(piece(12, 10), gridObject(unit(3)));
    EXPECT_EQ(piece(6, 5), nullptr);
}

// One hand size before the cast and the size expected after it.
struct ScribeCase {
    int handBefore;
    int handAfter;
};

TEST_F(SpellBattleTest, ScribeDrawsTwoCardsUpToTheHandLimit) {
    // The limit is 7 cards: a hand of 5 gains both cards, a hand of 6 gains one, a full hand gains
    // none, and a hand of 3 grows to 5.
    for (const ScribeCase c : {ScribeCase{5, 7}, ScribeCase{6, 7}, ScribeCase{7, 7}, ScribeCase{3, 5}}) {
        SCOPED_TRACE(c.handBefore);
        start(moverSides());
        VX_Player& bob = player(1);
        auto* deck = engine().spellDeck();
        // Brings the dealt hand to the wanted size from either side. A surplus card is taken out
        // of the hand before it goes back to the deck, so that it is not in both places, and a
        // shortage is filled from the top.
        while (bob.cardCount() > c.handBefore) {
            auto card = bob.spellHand().getSpellAt(0);
            bob.spellHand().removeSpell(card);
            deck->discardSpell(card);
        }
        while (bob.cardCount() < c.handBefore) deck->takeTopCard(bob);
        ASSERT_EQ(bob.cardCount(), c.handBefore);
        VX_Scribe probe;
        probe.assignUser(&unit(3));
        const auto self = offered(probe);
        // The caster is the sole target offered, so the cast below names the unit itself.
        ASSERT_EQ(self.size(), 1u);
        EXPECT_EQ(self[0], gridObject(unit(3)));
        cast<VX_Scribe>(unit(3), {unitTarget(unit(3))});
        EXPECT_EQ(bob.cardCount(), c.handAfter);
        endBattle();
    }
}

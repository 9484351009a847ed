/*
 * Casts Taunt and Roar by command in a small two-player battle and checks the marks they put on
 * enemy units, the log lines they write and the turn at which the marks go. Where a spell is
 * really cast, Bob's opening turn is passed first and the cast carries its own dice in dR, so
 * every outcome is fixed. Those tests end by comparing the live digest with a replayed one, so the
 * commands alone must reproduce the battle. One test uses no cast and looks only at the targets
 * and dice that Roar prepares.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../../../support/UnitBattle.hpp"
#include "vx/VX_DiceRoller.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_StatusEffect.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/abilities/abilityContainers/VX_AbilityContainer.hpp"
#include "vx/services/VX_Fields.hpp"

using namespace vxtest;

namespace {

// The font tag stays open here; a log line closes it after the unit's link.
const std::string kAlice = "<font color='#990000'><b>Alice's </b>";
const std::string kBob = "<font color='#009900'><b>Bob's </b>";

class GuardianEffectsTest : public UnitBattleTest {
protected:
    // Sends the start of turn only if the next player has not begun, so no turn is started twice.
    void endTurn() {
        send("cT=eT");
        if (auto next = engine().playerTakingTurn(); next && !next->hasStartedTurn) send("cT=sT");
    }
};

// Alice: Wizard (1) at (1,5), Soul Reaver (2) at (5,5). Bob: Fighter Mage (3) at
// (10,5), Paladin (4, strength 3) at (6,5). Bob's turn comes first, then Alice's.
std::vector<Side> tauntSides() {
    // Each triple is a class id and then a square: {11, 5, 5} is the Soul Reaver at (5,5).
    return {Side{"Alice", 0, {4, 1, 5}, {11, 5, 5}, {}}, Side{"Bob", 1, {1, 10, 5}, {7, 6, 5}, {}}};
}

// Alice's Minotaur (2) at (6,5) between Bob's Paladin (4) at (5,5) and his Fighter
// Mage (3) at (7,6).
std::vector<Side> roarSides() {
    return {Side{"Alice", 0, {4, 1, 5}, {13, 6, 5}, {}}, Side{"Bob", 1, {1, 7, 6}, {7, 5, 5}, {}}};
}

}  // namespace

TEST_F(GuardianEffectsTest, TauntMarksTheEnemyThenMakesItAttackTheSoulReaver) {
    start(tauntSides());
    ASSERT_EQ(unit(2).unitName(), "Soul Reaver");
    auto* taunt = unit(2).getActionAt(2);
    ASSERT_NE(taunt, nullptr);
    ASSERT_EQ(taunt->abilityName(), "Taunt");
    EXPECT_EQ(taunt->cost(), 1);
    EXPECT_EQ(taunt->hotKey, "U");
    EXPECT_EQ(taunt->abilityDescription(),
              "Force target adjacent enemy to attack Soul Reaver.  This enemy may not attack on their next turn.");
    EXPECT_EQ(taunt->actionGroup(), 15);
    // One one-roll group per point of the Paladin's strength.
    taunt->setPrimaryTargets({std::static_pointer_cast<VX_GridObject>(unit(4).weak_from_this().lock())});
    const auto dice = taunt->generateDiceRolls();
    const std::string diceText = VX_TargetingAction::convertDiceToString(dice);
    // Semicolons stand between groups, so three groups leave 2 of them, the same shape as the
    // dR=20;20;20 sent below.
    EXPECT_EQ(std::count(diceText.begin(), diceText.end(), ';'), 2) << diceText;
    ASSERT_EQ(dice.size(), 3u);
    for (const auto& group : dice) EXPECT_EQ(group.size(), 1u);

    endTurn();  // Alice's turn
    bool markedWhenStruck = false;
    // The flag records the order inside the one command: it turns true only if the Paladin already
    // carries the mark when the Soul Reaver is attacked. Checking after the command could not tell
    // which came first.
    unit(2).amAttackedFunctions.add([&] { markedWhenStruck = unit(4).hasEffect("Taunt"); });
    const std::size_t before = logEntries().size();
    // Three 20s: three hits on the Soul Reaver's defense of 16, so no counter strike.
    send(uA(2, 2, "pTT=u|pT=4|dR=20;20;20"));
    EXPECT_TRUE(markedWhenStruck);
    auto mark = unit(4).getEffect("Taunt");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->effectText, "May not attack until the end of Bob's turn");
    EXPECT_TRUE(mark->negativeEffect);
    const auto lines = logSince(before);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], kBob + "<u><a href='event:u4'>Paladin</a></u></font> attacks " + kAlice +
                            "<u><a href='event:u2'>Soul Reaver</a></u></font> with  dice roll of [<font "
                            "color=\"#FFFFFF\">20,20,20</font>]<br>");
    // Three hits take 3 of her 5 life.
    EXPECT_EQ(unit(2).lifeRemaining(), 2);
    // The forced attack counts as the Paladin's own, although it came from Alice's command.
    EXPECT_EQ(unit(4).counters.attacksMade, 1);
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    EXPECT_FALSE(engine().queueRunning());

    endTurn();  // Bob's turn: the taunted Paladin may not attack
    EXPECT_EQ(unit(4).abilities[1]->getDisabledExplanation(),
              "You attacked after being taunted. You may not attack again this turn.");
    endTurn();
    EXPECT_FALSE(unit(4).hasEffect("Taunt"));
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(GuardianEffectsTest, RoarTerrifiesTheEnemiesThatRollEightOrMore) {
    start(roarSides());
    ASSERT_EQ(unit(2).unitName(), "Minotaur");
    auto* roar = unit(2).getActionAt(2);
    ASSERT_NE(roar, nullptr);
    ASSERT_EQ(roar->abilityName(), "Roar");
    EXPECT_EQ(roar->cost(), 2);
    EXPECT_EQ(roar->hotKey, "R");
    EXPECT_EQ(roar->actionGroup(), 20);
    endTurn();  // Alice's turn
    const std::size_t before = logEntries().size();
    // Targets and dice pair up by position: the Paladin (4) gets the 8 and the Fighter Mage (3)
    // the 7, which tests both sides of the limit.
    send(uA(2, 2, "pTT=u|pT=4,3|dR=8;7"));
    std::vector<std::string> rolls;
    for (const auto& line : logSince(before))
        if (line.find(" rolls [") != std::string::npos) rolls.push_back(line);
    EXPECT_EQ(rolls, (std::vector<std::string>{
                         "<font color='#990000'><b>Alice </b></font> rolls [8].  Roar succeeds.<br>",
                         "<font color='#990000'><b>Alice </b></font> rolls [7].  Roar fails.<br>"}));
    auto mark = unit(4).getEffect("Roar");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->effectText, "May not attack until the start of Alice's next turn");
    EXPECT_FALSE(unit(3).hasEffect("Roar"));
    EXPECT_TRUE(engine().actionFunctionsEnabled);

    endTurn();  // Bob's turn
    EXPECT_EQ(unit(4).abilities[1]->getDisabledExplanation(), "You are too terrified to attack.");
    endTurn();  // Alice's next turn starts: the terror is over
    EXPECT_FALSE(unit(4).hasEffect("Roar"));
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(GuardianEffectsTest, RoarWritesOneRollPerSurroundingEnemy) {
    start(roarSides());
    auto* roar = unit(2).getActionAt(2);
    // This fills potentialTargets, which is then handed on as the chosen targets; it has to come
    // before the dice, since one group is made per target.
    roar->selectTargets(true, false, true);
    EXPECT_EQ(roar->numPotentialTargets(), 2);
    roar->setPrimaryTargets(roar->potentialTargets);
    const auto dice = roar->generateDiceRolls();
    ASSERT_EQ(dice.size(), 2u);
    for (const auto& group : dice) EXPECT_EQ(group.size(), 1u);
}

// With the dice shown, the two rolls take 60 frames each before anything is applied,
// and after a failure the queue waits 46 more frames.
TEST_F(GuardianEffectsTest, AnimatedRoarShowsEachRollBeforeApplyingAndWaitsAfterAFailure) {
    start(roarSides(), true);
    endTurn();
    const std::size_t before = logEntries().size();
    // Queued here and stepped by the loop below, so that the frame of each event can be noted.
    main->addToCommandQue(uA(2, 2, "pTT=u|pT=4,3|dR=9;2"));
    auto rollsLogged = [&] {
        for (const auto& line : logSince(before))
            if (line.find(" rolls [") != std::string::npos) return true;
        return false;
    };
    int frame = 0;
    int castFrame = -1;
    int appliedFrame = -1;
    // Stops when the player may act again. The limit of 3000 frames keeps a stuck queue from
    // hanging the test; the check of actionFunctionsEnabled after the loop then fails.
    while (!engine().actionFunctionsEnabled && frame < 3000) {
        tick();
        ++frame;
        if (castFrame < 0 && engine().diceRoller && !engine().diceRoller->results().empty()) castFrame = frame;
        if (appliedFrame < 0 && rollsLogged()) appliedFrame = frame;
    }
    ASSERT_GE(castFrame, 0);
    ASSERT_GE(appliedFrame, 0);
    // Two rolls of 60 frames make 120. Both moments are only sampled after a tick, so one frame of
    // slack is allowed and 119 passes.
    EXPECT_GE(appliedFrame - castFrame, 2 * 60 - 1);
    EXPECT_TRUE(unit(4).hasEffect("Roar"));
    EXPECT_GE(frame - appliedFrame, 46 - 1);
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    const std::string animated = digest();
    EXPECT_EQ(replayDigest(), animated);
}

#include <gtest/gtest.h>

#include "../../support/UnitBattle.hpp"
#include "vx/VX_DiceRoller.hpp"
#include "vx/VX_Log.hpp"
#include "foundation/Animate.hpp"
#include "platform/core/FrameClock.hpp"
#include "vx/services/VX_Fields.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/abilities/actions/basicActions/VX_Attack.hpp"
#include "vx/abilities/actions/basicActions/VX_Move.hpp"
#include "vx/abilities/abilityContainers/VX_PassiveContainer.hpp"
#include "vx/VX_Player.hpp"

using namespace vxtest;

namespace {

// Alice: Wizard (1) at (1,5), Paladin (2) at (5,5). Bob: Fighter Mage (3) at (10,5),
// Barbarian (4) at (6,5), next to the Paladin.
std::vector<Side> meleeSides() {
    return {Side{"Alice", 0, {4, 1, 5}, {7, 5, 5}, {}}, Side{"Bob", 1, {1, 10, 5}, {5, 6, 5}, {}}};
}

const std::string kAlice = "<font color='#990000'><b>Alice's </b>";
const std::string kBob = "<font color='#009900'><b>Bob's </b>";

}  // namespace


TEST_F(UnitBattleTest, AWholeAttackWithGivenDice) {
    start(meleeSides());
    const std::size_t before = logEntries().size();
    send(attackCmd(4, 2, "20,16,3,15,1"));
    EXPECT_EQ(logSince(before),
              (std::vector<std::string>{
                  kBob + "<u><a href='event:u4'>Barbarian</a></u></font> attacks " + kAlice +
                      "<u><a href='event:u2'>Paladin</a></u></font> with  dice roll of [<font color=\"#FFFFFF\">20,16,3,"
                      "15,1</font>]<br>",
                  "<font color='#009900'><b>Bob</b></font> earns 1 of 3 possible Valor for attacking enemy units this "
                  "round<br>",
                  kAlice + "<u><a href='event:u2'>Paladin</a></u></font> loses 2 life<br>"}));
    EXPECT_EQ(unit(2).lifeRemaining(), 3);
    EXPECT_EQ(player(1).valor, 1);
    const auto& a = unit(4).counters;
    EXPECT_EQ(a.attacksMade, 1);
    EXPECT_EQ(a.diceRolled, 5);
    EXPECT_EQ(a.damageDealt, 2);
    EXPECT_EQ(unit(2).counters.diceRolledAgainst, 5);
    EXPECT_EQ(unit(2).counters.damageTaken, 2);
    EXPECT_EQ(unit(2).lastTargeter.lock().get(), &unit(4));
    // The attack is spent, and with it the chance to sprint this turn.
    EXPECT_EQ(unit(4).getActionAt(1)->usesLeft, 0);
    EXPECT_FALSE(dynamic_cast<VX_Move*>(unit(4).getActionAt(0))->canSprint);
    EXPECT_EQ(unit(4).abilities[1]->getDisabledExplanation(), "You do not have any attacks remaining.");
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(UnitBattleTest, AttackOnATargetRemovedBeforeItRunsFails) {
    start(meleeSides());
    send(attackCmd(4, 2, "20,20,20,20,20"));
    ASSERT_TRUE(unit(2).isDefeated());
    EXPECT_EQ(logEntries().back(), kAlice + "<u><a href='event:u2'>Paladin</a></u></font> is defeated!<br>");
    EXPECT_EQ(unit(4).counters.guardiansDefeated, 1);
    EXPECT_EQ(unit(2).counters.timesDefeated, 1);
    ASSERT_EQ(player(0).defeatedHeroes.size(), 1u);
    const int usesBefore = unit(3).getActionAt(1)->usesLeft;
    send(attackCmd(3, 2, "20,20,20,20"));
    EXPECT_EQ(logEntries().back(),
              "<font color='#009900'><b>Bob's</b></font> <u><a href='event:a3_1'>Attack</a></u> fails because "
              "required targets were removed from play.<br>");
    EXPECT_EQ(unit(3).getActionAt(1)->usesLeft, usesBefore);
    EXPECT_EQ(unit(3).counters.attacksMade, 0);
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(UnitBattleTest, TheAttackCommandTextCarriesTargetAndDice) {
    start(meleeSides());
    auto* attack = dynamic_cast<VX_Attack*>(unit(4).getActionAt(1));
    ASSERT_NE(attack, nullptr);
    attack->attackTarget(engine().getUnitWithId(2));
    settle();
    const auto entries = entriesWith("cT=uA");
    ASSERT_EQ(entries.size(), 1u);
    const FlatRecord r = Utils::stringToObject(entries[0]);
    EXPECT_EQ(entries[0].rfind("gId=-1|cT=uA|uId=4|aT=A|i=1|pTT=u|pT=2|dR=", 0), 0u) << entries[0];
    EXPECT_FALSE(r.has("lC"));
    const auto rolls = vxSplit(r.text("dR"), ",");
    ASSERT_EQ(rolls.size(), 5u);
    for (const auto& roll : rolls) {
        EXPECT_GE(std::stoi(roll), 1);
        EXPECT_LE(std::stoi(roll), 20);
    }
    EXPECT_EQ(unit(2).counters.diceRolledAgainst, 5);
}

TEST_F(UnitBattleTest, RosterClassOneIsAFighterMageWithItsAbilityIndexes) {
    start(meleeSides());
    VX_Unit& fm = unit(3);
    EXPECT_EQ(fm.unitName(), "Fighter Mage");
    EXPECT_EQ(fm.cardType, "Thaumarch");
    EXPECT_EQ(fm.strengthValue(), 4);
    EXPECT_EQ(fm.defenseValue(), 14);
    EXPECT_EQ(fm.lifeRemaining(), 6);
    EXPECT_EQ(fm.lifeValue(), 6);
    std::vector<std::string> names;
    for (int i = 0; i < fm.numAbilities(); ++i) names.push_back(fm.abilities[static_cast<std::size_t>(i)]->ability()->abilityName());
    EXPECT_EQ(names, (std::vector<std::string>{"Move", "Attack", "Flash", "Dragon's Fury", "Relentless",
                                               "Augment Superior"}));
    for (int i = 0; i < fm.numAbilities(); ++i)
        EXPECT_EQ(fm.abilities[static_cast<std::size_t>(i)]->ability()->abilityIndex(), i);
    EXPECT_EQ(fm.abilities[2]->getDisabledExplanation(), "Ability cannot be used until Bob has earned 5 Valor.");
    EXPECT_EQ(fm.abilities[3]->getDisabledExplanation(), "Ability cannot be used until Bob has earned 15 Valor.");
    EXPECT_EQ(fm.abilities[5]->getDisabledExplanation(), "Ability inactive until Bob has earned 10 Valor.");
    // Relentless needs no valor: the first refresh of the battle activated it.
    EXPECT_TRUE(fm.abilities[4]->isActivated);
    EXPECT_FALSE(fm.canBeStunned());
    EXPECT_FALSE(fm.myCanBeImmobilized);
    EXPECT_EQ(fm.getAbility("Augment Superior"), nullptr);
    EXPECT_NE(fm.getAbility("Augment Superior", false), nullptr);
    EXPECT_EQ(dynamic_cast<VX_PassiveContainer*>(fm.abilities[4].get())->cardInstructions(),
              "It is not necessary to command units to use passive abilities because they work automatically.");
    // Every class of the hero table builds with its roster numbers.
    for (int classId = 1; classId <= 15; ++classId) {
        const auto* row = VX_UnitRoster::fromClassId(classId);
        auto built = std::dynamic_pointer_cast<VX_Unit>(VX_UnitRegistry::create(row->qualifiedName()));
        ASSERT_NE(built, nullptr) << classId;
        EXPECT_EQ(built->strengthValue(), row->strength) << classId;
        EXPECT_EQ(built->defenseValue(), row->defense) << classId;
        EXPECT_EQ(built->lifeRemaining(), row->life) << classId;
        EXPECT_EQ(built->numAbilities(), 2 + static_cast<int>(row->abilities.size())) << classId;
        EXPECT_EQ(built->unitId, 0);
        EXPECT_EQ(built->team, -1) << classId;  // no owner: no team, never a team-0 piece
        EXPECT_EQ(built->playerTeam(), -1) << classId;
        EXPECT_EQ(built->unitColor(), VX_Unit::NO_OWNER_COLOR);
        EXPECT_EQ(built->unitModel, nullptr);
        built->destruct();
    }
}

TEST_F(UnitBattleTest, ABodyGuardTakesTheThaumarchsLosses) {
    // Bob's Fighter Mage (2) at (7,5) beside his own Barbarian (3): any unit may be attacked.
    start({Side{"Alice", 0, {4, 1, 1}, {}, {}}, Side{"Bob", 1, {1, 7, 5}, {5, 6, 5}, {}}});
    auto golem = std::dynamic_pointer_cast<VX_Unit>(
        player(1).addUnit("vx.gridObjects.attackers.units.creatures.VX_FleshGolem", {8, 5}));
    ASSERT_NE(golem, nullptr);
    golem->refreshAbilities();
    ASSERT_EQ(unit(2).bodyGuard.lock(), golem);
    EXPECT_EQ(golem->attackType, "S");  // Short Attack
    const std::size_t before = logEntries().size();
    send(attackCmd(3, 2, "20,20,20,1,1"));
    const auto lines = logSince(before);
    // No valor: the target is on the attacker's own team.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], kBob + "<u><a href='event:u" + std::to_string(golem->unitId) +
                            "'>Flesh Golem</a></u></font> loses 3 life<br>");
    EXPECT_EQ(lines[2], kBob + "<u><a href='event:u" + std::to_string(golem->unitId) +
                            "'>Flesh Golem</a></u></font> is defeated!<br>");
    EXPECT_EQ(unit(2).lifeRemaining(), 6);
    EXPECT_EQ(unit(2).counters.damageTaken, 0);
    EXPECT_EQ(golem->counters.damageTaken, 3);
    // The golem's defeat ended the link: the thaumarch takes its own losses again.
    EXPECT_EQ(unit(2).bodyGuard.lock(), nullptr);
    unit(2).setLifeRemaining(4);
    EXPECT_EQ(logEntries().back(), kBob + "<u><a href='event:u2'>Fighter Mage</a></u></font> loses 2 life<br>");
    // The defeated creature has left its player once its figure was gone.
    for (const auto& u : player(1).units) EXPECT_NE(u, golem);
}

namespace {

// Alice's Soul Reaver (2) at (5,5) beside Bob's Barbarian (4) at (6,5); Bob's Rogue (5)
// at (10,5) sees her along the row; Bob's Fighter Mage (3) at (12,0).
std::vector<Side> counterSides() {
    return {Side{"Alice", 0, {4, 0, 10}, {11, 5, 5}, {}}, Side{"Bob", 1, {1, 12, 0}, {5, 6, 5}, {9, 10, 5}}};
}

}  // namespace

TEST_F(UnitBattleTest, CounterAttackAnswersAMissedMeleeAttackOnce) {
    start(counterSides());
    ASSERT_EQ(unit(2).unitName(), "Soul Reaver");
    send(attackCmd(4, 2, "1,1,1,1,1"));
    const auto strikes = entriesWith("uId=2|aT=A|i=3|");
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0].rfind("gId=-1|cT=uA|uId=2|aT=A|i=3|pTT=u|pT=4|dR=", 0), 0u) << strikes[0];
    EXPECT_EQ(vxSplit(Utils::stringToObject(strikes[0]).text("dR"), ",").size(), 4u);  // her strength
    EXPECT_FALSE(engine().waitingOnAnimation);
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    EXPECT_EQ(unit(2).counters.attacksMade, 1);
    EXPECT_EQ(unit(4).counters.diceRolledAgainst, 4);
    // A ranged miss provokes nothing.
    ASSERT_EQ(unit(5).attackType, "R");
    send(attackCmd(5, 2, "1,1,1"));
    EXPECT_EQ(entriesWith("uId=2|aT=A|i=3|").size(), 1u);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(UnitBattleTest, NoCounterAfterAPsychicOrAnAlliedMiss) {
    // Bob owns the Soul Reaver (4) this time, beside his Barbarian (3).
    start({Side{"Alice", 0, {4, 0, 10}, {}, {}}, Side{"Bob", 1, {1, 12, 0}, {5, 6, 5}, {11, 5, 5}}});
    ASSERT_EQ(unit(4).unitName(), "Soul Reaver");
    send(attackCmd(3, 4, "1,1,1,1,1"));
    EXPECT_TRUE(entriesWith("uId=4|aT=A|i=3|").empty());
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    // A psychic attack (type P) by an enemy provokes none either.
    start(counterSides());
    unit(4).setAttackType("P");
    send(attackCmd(4, 2, "1,1,1,1,1"));
    EXPECT_TRUE(entriesWith("uId=2|aT=A|i=3|").empty());
    EXPECT_TRUE(engine().actionFunctionsEnabled);
}

TEST_F(UnitBattleTest, AnAttackAndItsCounterEndTheSameWithAndWithoutAnimations) {
    start(counterSides(), true);
    main->addToCommandQue(attackCmd(4, 2, "1,1,1,1,1"));
    // The figures play: nothing is applied until the clips reach their impact frames.
    EXPECT_FALSE(engine().actionFunctionsEnabled);
    EXPECT_EQ(unit(2).counters.attacksMade, 0);
    int frames = 0;
    while (!engine().actionFunctionsEnabled && frames < 2000) {
        tick();
        ++frames;
    }
    // Both rolls are shown, each for its dice delay, before the strikes land.
    EXPECT_GE(frames, VX_DiceRoller::diceDelayFor(5) + VX_DiceRoller::diceDelayFor(4));
    EXPECT_EQ(unit(2).counters.attacksMade, 1);
    ASSERT_EQ(entriesWith("uId=2|aT=A|i=3|").size(), 1u);
    send(attackCmd(5, 2, "20,20,20"));
    settle();
    EXPECT_FALSE(engine().queueRunning());
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    const std::string animated = digest();
    EXPECT_EQ(replayDigest(), animated);
}

TEST_F(UnitBattleTest, MoveAndSprintOverThreeTurns) {
    start(meleeSides());
    VX_Unit& barbarian = unit(4);
    auto* move = dynamic_cast<VX_Move*>(barbarian.getActionAt(0));
    ASSERT_NE(move, nullptr);
    EXPECT_GE(move->spacesToSprintThisTurn, 2);
    EXPECT_LE(move->spacesToSprintThisTurn, 7);
    send(moveCmd(4, 6, 3));
    EXPECT_EQ(logEntries().back(), kBob + "<u><a href='event:u4'>Barbarian</a></u></font> moves from (6, 5) to (6, 3)<br>");
    EXPECT_EQ(barbarian.x, 6);
    EXPECT_EQ(barbarian.y, 3);
    EXPECT_EQ(move->abilityName(), "Sprint");
    EXPECT_EQ(barbarian.getAbility("Move"), nullptr);
    EXPECT_EQ(barbarian.getAbility("Sprint"), move);
    EXPECT_EQ(move->buttonIcon, "sprint_icon");
    // The sprint warning spends nothing by itself.
    move->acceptSprintWarning();
    EXPECT_EQ(barbarian.getActionAt(1)->usesLeft, 1);
    send(moveCmd(4, 6, 0));
    EXPECT_EQ(logEntries().back(), kBob + "<u><a href='event:u4'>Barbarian</a></u></font> sprints from (6, 3) to (6, 0)<br>");
    EXPECT_EQ(barbarian.getActionAt(1)->usesLeft, 0);
    EXPECT_FALSE(barbarian.abilities[1]->buttonEnabled);
    EXPECT_FALSE(barbarian.hasEffect("Sprinted"));
    send("cT=eT");
    EXPECT_TRUE(barbarian.hasEffect("Sprinted"));
    send("cT=eT");  // Alice's turn ends
    // Turn two: one move, then the refusal.
    send(moveCmd(4, 6, 2));
    EXPECT_EQ(barbarian.y, 2);
    EXPECT_EQ(move->abilityName(), "Move");
    EXPECT_EQ(barbarian.abilities[0]->getDisabledExplanation(),
              "You do not have any moves remaining and you may only sprint once every other turn.");
    send("cT=eT");
    EXPECT_FALSE(barbarian.hasEffect("Sprinted"));
    send("cT=eT");
    // Turn three: sprinting works again.
    send(moveCmd(4, 6, 3));
    EXPECT_EQ(move->abilityName(), "Sprint");
    EXPECT_EQ(barbarian.abilities[0]->getDisabledExplanation(), "");
    send(moveCmd(4, 6, 5));
    EXPECT_EQ(barbarian.y, 5);
    EXPECT_EQ(barbarian.getActionAt(1)->usesLeft, 0);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(UnitBattleTest, AttackingFirstBarsTheSprint) {
    start(meleeSides());
    send(attackCmd(4, 2, "1,1,1,1,1"));
    send(moveCmd(4, 6, 3));
    auto* move = dynamic_cast<VX_Move*>(unit(4).getActionAt(0));
    EXPECT_EQ(move->abilityName(), "Move");
    EXPECT_EQ(move->buttonIcon, "move_icon");
    EXPECT_EQ(unit(4).abilities[0]->getDisabledExplanation(),
              "You do not have any moves remaining and you may only sprint once every other turn.");
}

TEST_F(UnitBattleTest, BullChargeAttacksTheEnemyStraightAhead) {
    // Bob's Minotaur (4) at (6,6); Alice's Wizard (1) at (10,6), Paladin (2) at (10,8).
    start({Side{"Alice", 0, {4, 10, 6}, {7, 10, 8}, {}}, Side{"Bob", 1, {1, 12, 0}, {13, 6, 5}, {}}});
    send(moveCmd(4, 6, 6));
    ASSERT_EQ(unit(4).y, 6);
    send(moveCmd(4, 9, 6));  // a sprint of 3 squares to the right
    const auto charges = entriesWith("uId=4|aT=A|i=3|");
    ASSERT_EQ(charges.size(), 1u);
    EXPECT_EQ(charges[0].rfind("gId=-1|cT=uA|uId=4|aT=A|i=3|pTT=u|pT=1|dR=", 0), 0u) << charges[0];
    EXPECT_EQ(vxSplit(Utils::stringToObject(charges[0]).text("dR"), ",").size(), 5u);  // 3 + 2
    EXPECT_FALSE(engine().waitingOnAnimation);
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    EXPECT_EQ(unit(1).counters.diceRolledAgainst, 5);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(UnitBattleTest, BullChargeIgnoresAnEnemyNotInTheDirectionOfTheLastStep) {
    // The Wizard stands diagonally ahead of the sprint's end.
    start({Side{"Alice", 0, {4, 10, 7}, {}, {}}, Side{"Bob", 1, {1, 12, 0}, {13, 6, 5}, {}}});
    send(moveCmd(3, 6, 6));
    send(moveCmd(3, 9, 6));
    EXPECT_TRUE(entriesWith("uId=3|aT=A|i=3|").empty());
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    EXPECT_FALSE(engine().waitingOnAnimation);
}

TEST_F(UnitBattleTest, CriticalStrikeTakesExactlyThreeAndFrenzyGivesAnotherAttack) {
    // Bob's Samurai (4) and Barbarian (5) both beside Alice's Paladin (2) at (5,5).
    start({Side{"Alice", 0, {4, 0, 10}, {7, 5, 5}, {}}, Side{"Bob", 1, {1, 12, 0}, {10, 6, 5}, {5, 5, 4}}});
    ASSERT_EQ(unit(4).exactDamage, 3);
    send(attackCmd(4, 2, "20,1"));
    EXPECT_EQ(unit(2).lifeRemaining(), 2);
    EXPECT_EQ(unit(4).counters.damageDealt, 1);  // hits, before the exact damage
    send(attackCmd(5, 2, "20,20,1,1,1"));
    ASSERT_TRUE(unit(2).isDefeated());
    EXPECT_EQ(unit(5).getActionAt(1)->usesLeft, 1);
    EXPECT_EQ(unit(5).abilities[1]->getDisabledExplanation(), "");
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(UnitBattleTest, FireShieldBurnsAMeleeAttackerHitOrMiss) {
    // Alice's Fire Elemental, a guardian of class 15, at (5,5) beside Bob's Barbarian (4).
    start({Side{"Alice", 0, {4, 0, 10}, {15, 5, 5}, {}}, Side{"Bob", 1, {1, 12, 0}, {5, 6, 5}, {9, 10, 5}}});
    ASSERT_EQ(unit(2).cardType, "Creature");
    ASSERT_EQ(unit(2).pointValue(), 1);
    const std::size_t before = logEntries().size();
    send(attackCmd(4, 2, "1,1,1,1,1"));
    const auto lines = logSince(before);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], kBob + "<u><a href='event:u4'>Barbarian</a></u></font> loses 1 life<br>");
    EXPECT_EQ(unit(4).lifeRemaining(), 6);
    // A ranged attacker is not burned.
    send(attackCmd(5, 2, "1,1,1"));
    EXPECT_EQ(unit(5).lifeRemaining(), 6);
}

TEST_F(UnitBattleTest, DualWieldAttacksTwiceAndPaysWithDefenseUntilTheNextTurn) {
    start({Side{"Alice", 0, {4, 0, 10}, {7, 5, 5}, {}}, Side{"Bob", 1, {1, 12, 0}, {12, 6, 5}, {}}});
    VX_Unit& warrior = unit(4);
    ASSERT_EQ(warrior.getActionAt(1)->usesLeft, 2);
    send(attackCmd(4, 2, "1,1"));
    EXPECT_EQ(warrior.defenseValue(), 17);
    send(attackCmd(4, 2, "1,1"));
    EXPECT_EQ(warrior.defenseValue(), 15);
    EXPECT_TRUE(warrior.hasEffect("Dual Wield Penalty"));
    send("cT=eT");
    EXPECT_EQ(warrior.defenseValue(), 15);
    send("cT=eT");
    EXPECT_EQ(warrior.defenseValue(), 17);
    EXPECT_FALSE(warrior.hasEffect("Dual Wield Penalty"));
    EXPECT_EQ(warrior.getActionAt(1)->usesLeft, 2);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(UnitBattleTest, UniqueSkipsADefeatedGolemStillFadingOut) {
    start({Side{"Alice", 0, {4, 0, 10}, {}, {}}, Side{"Bob", 1, {1, 12, 0}, {}, {}}}, true);
    const std::string golemClass = "vx.gridObjects.attackers.units.creatures.VX_FleshGolem";
    auto addGolem = [&](int x) {
        auto g = std::dynamic_pointer_cast<VX_Unit>(player(1).addUnit(golemClass, {x, 5}));
        g->refreshAbilities();
        return g;
    };
    auto a = addGolem(3);
    a->setLifeRemaining(0);
    ASSERT_TRUE(a->isDefeated());
    ASSERT_NE(std::find(player(1).units.begin(), player(1).units.end(), a), player(1).units.end());  // fading
    auto b = addGolem(4);
    EXPECT_TRUE(b->inPlay);
    auto c = addGolem(5);
    EXPECT_FALSE(b->inPlay);
    EXPECT_TRUE(b->isDefeated());
    EXPECT_TRUE(c->inPlay);
    EXPECT_NE(logEntries().back().find("'>Flesh Golem</a></u></font> has been removed from play<br>"), std::string::npos);
    EXPECT_EQ(unit(2).bodyGuard.lock(), c);  // Body Guard activates before Unique
    tick(100);
    EXPECT_EQ(std::find(player(1).units.begin(), player(1).units.end(), a), player(1).units.end());
}


/*
 * Pins down the arithmetic by which the computer player values attacks, stuns, threats and
 * targets. The first tests feed single numbers to the basic formulas; the fixture then puts one
 * unit on each side and lets reach, costs and usability switch the same formulas on and off. Later
 * expectations reuse earlier results, so a change to the hit chance or the threat factor shows up
 * in several tests. Reach comes from targeting data the tests fill by hand, not from a search on
 * the board.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AIFakes.hpp"
#include "vx/support/BoardFixtures.hpp"
#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/ai/VX_TargetingData.hpp"

namespace {

// Sets the life remaining and leaves lifeValue() at the fake's 6, so the two differ for a unit
// given 8.
FakeAIUnit unitWith(int defense, int lifeLeft = 6, double points = 3.5) {
    FakeAIUnit u;
    u.defense = defense;
    u.lifeLeft = lifeLeft;
    u.points = points;
    return u;
}

}  // namespace

// The chance is (21 - defense + precision) / 20. Precision 5 against defense 5 gives 21 / 20 =
// 1.05, and -3 against 19 gives -0.05, so callers must cope with values outside 0 to 1.
TEST(VX_AIEstimates, ProbOfHitIsNotClamped) {
    struct Case {
        int precision, defense;
        double expected;
    } cases[] = {{0, 11, 0.5}, {0, 13, 0.4}, {5, 5, 1.05}, {-3, 19, -0.05}, {0, 21, 0.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(VX_AIEstimates::getProbOfHit(c.precision, c.defense), c.expected)
            << c.precision << " vs " << c.defense;
}

// Strength times hit chance is the base: 3 x 0.5 = 1.5. A damage bonus counts once if at least one
// die hits, adding 1 x 0.875 for 2.375. Exact damage replaces the dice with 2 x 0.875 = 1.75, and
// there a bonus of -1 does take off 0.875. Stun and immobilize are weighted by the chance of one
// die, not of three.
TEST(VX_AIEstimates, AverageDamageTable) {
    struct Case {
        const char* label;
        VX_AIAttackerStats x;
        int defense;
        double expected;
    };
    const double q3 = 1 - 0.125;  // at least one hit of three at 0.5
    const Case cases[] = {
        {"plain", {3, 0, 0, "L", 0, false, false, false}, 11, 1.5},
        {"dual wield", {3, 0, 0, "L", 0, false, false, true}, 11, 3.0},
        {"damage bonus", {3, 0, 1, "L", 0, false, false, false}, 11, 2.375},
        {"exact damage", {3, 0, 0, "L", 2, false, false, false}, 11, 1.75},
        {"negative bonus counts nothing", {3, 0, -1, "L", 0, false, false, false}, 11, 1.5},
        {"exact damage, negative bonus", {3, 0, -1, "L", 2, false, false, false}, 11, q3 * 2 - q3},
        {"P against 13 whatever the defense", {3, 0, 0, "P", 0, false, false, false}, 19, 1.2},
        {"immobilize adds p x 0.8", {3, 0, 0, "L", 0, false, true, false}, 11, 1.5 + 0.5 * 0.8},
        {"stun adds p x stun value", {3, 0, 0, "L", 0, true, false, false}, 11, 1.5 + 0.5 * (1 + 3.5 / 6)},
    };
    for (const Case& c : cases) {
        FakeAIUnit t = unitWith(c.defense);
        EXPECT_DOUBLE_EQ(VX_AIEstimates::getAverageDamage(c.x, t), c.expected) << c.label;
    }
}

TEST(VX_AIEstimates, ModifierChangesStatsButNotTheFixedHitNumber) {
    FakeAIUnit t = unitWith(11);
    // Of these amounts the first adds to strength, the second to precision and the fourth to the
    // target's defense.
    VX_AIModifierAmounts m{1, 2, 0, 0};
    // strength 4, precision 2: p = 0.6.
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getAverageDamage({3, 0, 0, "L"}, t, &m), 0.6 * 4);
    // Defense 11 becomes 15, so the chance is 6 / 20 = 0.3. A "P" attack hits against 13
    // regardless and stays at 0.4.
    VX_AIModifierAmounts defenseUp{0, 0, 0, 4};
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getAverageDamage({3, 0, 0, "L"}, t, &defenseUp), 0.3 * 3);
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getAverageDamage({3, 0, 0, "P"}, t, &defenseUp), 0.4 * 3);
}

TEST(VX_AIEstimates, SimpleEstimatesTable) {
    FakeAIUnit mage = unitWith(11, 8, 9);
    FakeAIUnit guardian = unitWith(12, 6, 3.5);
    FakeAIUnit creature = unitWith(10, 3, 1);
    // Threat scales average damage by 1 + points / 8: 9 points give 2.125, 3.5 give 1.4375 and 1
    // gives 1.125. The differing life left of the three units plays no part.
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getThreatAgainstTargetWithAvgDamage(1, mage), 2.125);
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getThreatAgainstTargetWithAvgDamage(1, guardian), 1.4375);
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getThreatAgainstTargetWithAvgDamage(1, creature), 1.125);
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getEstNumDice(1.5, mage), 3.0);
    // Life left over hit chance: defense 12 gives 0.45, and 6 / 0.45 is about 13.33 dice.
    EXPECT_NEAR(VX_AIEstimates::getAvgDiceToDefeat(guardian), 13.333333, 1e-6);
    // Defense 21 makes the chance exactly 0, and the division yields infinity rather than an
    // error, so code using this number has to accept it.
    FakeAIUnit unhittable = unitWith(21);
    EXPECT_TRUE(std::isinf(VX_AIEstimates::getAvgDiceToDefeat(unhittable)));
    // Immunity to stun leaves the value of immobilizing untouched.
    creature.stunnable = false;
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getEstDamageImmobilize(creature), 0.8);
}

// Starts from a stun value of 1 + 9 / 6 = 2.5, then changes one condition at a time. The value
// drops to 0 when a teammate has a usable cleansing action whose probe reaches the target, and
// returns when any of these fails.
TEST(VX_AIEstimates, StunIsWorthNothingWhenAnAllyCanCleanseIt) {
    FakeAIUnit target = unitWith(11, 8, 9);
    FakeAIUnit healer = unitWith(11);
    FakeAIAction cleanse;
    cleanse.group = VX_AIAction::CLEANSE;
    cleanse.shortcut = "TS_LOS";
    auto probe = makeProbe(&healer, "TS_LOS");
    healer.actions = {&cleanse};
    healer.probes["TS_LOS"] = probe.get();
    target.sameSide = {&target, &healer};
    healer.sameSide = target.sameSide;

    EXPECT_DOUBLE_EQ(VX_AIEstimates::getEstDamageStun(target), 2.5) << "the cleanser's reach misses it";
    // The reach is written into the healer's probe, not into the cleansing action itself; the
    // shared shortcut name connects them.
    probe->tD().potentialTargets.push_back(VX_AITarget::of(&target));
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getEstDamageStun(target), 0);
    cleanse.reason = "Silenced";
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getEstDamageStun(target), 2.5) << "an unusable cleanse does not count";
    cleanse.reason.clear();
    cleanse.group = 14;
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getEstDamageStun(target), 2.5) << "only restorative or cleansing actions";
    target.stunnable = false;
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getEstDamageStun(target), 0);
}

// An attacker of ours and an enemy guardian, each with a surrounding-reach attack.
struct AISkirmish : ::testing::Test {
    // Members are built in this order: the probe needs the enemy's address and the square needs
    // the grid, so those must stay declared first.
    FakeAIUnit mine = unitWith(11, 8, 9);
    FakeAIUnit enemy = unitWith(12, 6, 3.5);
    FakeAIAction myAttack;
    FakeAIAction enemyAttack;
    std::unique_ptr<FakeAIAction> enemyProbe = makeProbe(&enemy, "TS_Surrounding");
    std::shared_ptr<VX_Grid> grid = boardWithWalls({});
    VX_Space* mySquare = grid->getSpace(2, 2);

    void SetUp() override {
        mine.teamNo = 1;
        enemy.teamNo = 2;
        // Threat against this unit is found by its square, so without a square the enemy's engage
        // squares could not match it.
        mine.on = mySquare;
        myAttack.threatening = true;
        myAttack.group = 14;
        myAttack.damage = 1.5;
        myAttack.user = &mine;
        mine.actions = {&myAttack};
        enemyAttack.threatening = true;
        enemyAttack.group = 14;
        enemyAttack.damage = 2;
        enemyAttack.user = &enemy;
        enemy.actions = {&enemyAttack};
        enemy.probes["TS_Surrounding"] = enemyProbe.get();
    }
};

TEST_F(AISkirmish, VulnerabilityExample) {
    const double none = VX_AIEstimates::getUnitVulnerability(enemy, {&mine});
    EXPECT_NEAR(none, 0.2 / (6 / 0.45), 1e-12) << "out of reach: only the dice term";
    myAttack.tD().potentialTargets.push_back(VX_AITarget::of(&enemy));
    EXPECT_NEAR(VX_AIEstimates::getUnitVulnerability(enemy, {&mine}), 0.265, 1e-12);
    myAttack.reasonWithCost = "You do not have enough cards to pay the cost of this ability.";
    EXPECT_NEAR(VX_AIEstimates::getUnitVulnerability(enemy, {&mine}), 0.015, 1e-12) << "costs are counted";
}

TEST_F(AISkirmish, ThreatMeasuresWhatTheEnemyReachesOfOurUnits) {
    std::vector<std::string> log;
    auto toLog = [&log](const std::string& s) { log.push_back(s); };
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getUnitThreat(enemy, {&mine}, toLog), 0);
    // Now the enemy can strike from reach of our square: 2 damage times the factor 2.125 for 9
    // points gives 4.25. The result is also stored on the enemy.
    enemyProbe->tD().engageSpaces.push_back(mySquare);
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getUnitThreat(enemy, {&mine}, toLog), 2 * 2.125);
    EXPECT_DOUBLE_EQ(enemy.unitThreat, 4.25);
    EXPECT_EQ(log.back(), "Threat Level: 4.25");
    // Unlike vulnerability, threat looks past the present turn's costs, while a reason that holds
    // whatever the costs still removes the attack.
    enemyAttack.reasonWithCost = "no mana";
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getUnitThreat(enemy, {&mine}), 4.25) << "threat ignores costs";
    enemyAttack.reason = "Stunned";
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getUnitThreat(enemy, {&mine}), 0);
    enemyAttack.reason.clear();
    mine.defeated = true;
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getUnitThreat(enemy, {&mine}), 0) << "defeated units are not threatened";
}

TEST_F(AISkirmish, TargetingPriorityCombinesThreatPointsAndVulnerability) {
    enemyProbe->tD().engageSpaces.push_back(mySquare);
    myAttack.tD().potentialTargets.push_back(VX_AITarget::of(&enemy));
    std::vector<std::string> log;
    VX_AIEstimates::prioritizeEnemyTargets(
        {&enemy}, {&mine}, [](const VX_AIUnit& u) { return "Red's " + u.unitName(); },
        [&log](const std::string& s) { log.push_back(s); });
    // Threat 4.25 plus 3.5 points, times the vulnerability of 0.265, is about 2.054. Because it is
    // a product, a valuable enemy we can hardly hurt ranks low.
    EXPECT_NEAR(enemy.targetingPriority, (4.25 + 3.5) * 0.265, 1e-12);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "TARGETING PRIORITY STATS FOR: Red's Unit");
    // A rule of 88 dashes separates the heading from the figures, and an empty line closes the
    // block for each enemy.
    EXPECT_EQ(log[1], std::string(88, '-'));
    EXPECT_EQ(log[2], "Threat Level: 4.25");
    EXPECT_EQ(log.back(), "");
}

TEST_F(AISkirmish, UnitDamageFormsReadTheirOwnReach) {
    // Zone with a square reads the probe's squares; without one, the probe's targets.
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getEstUnitDamage(enemy, mine, mySquare, true), 0);
    // The targeting data builds up from here on, so every expectation depends on the reach added
    // before it.
    enemyProbe->tD().engageSpaces.push_back(mySquare);
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getEstUnitDamage(enemy, mine, mySquare, true), 2);
    // Without a square the engage squares are not consulted, and the probe has no targets yet.
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getEstUnitDamage(enemy, mine, nullptr, true), 0);
    enemyProbe->tD().potentialTargets.push_back(VX_AITarget::of(&mine));
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getEstUnitDamage(enemy, mine, nullptr, true), 2);
    // Own reach counts attacks only.
    myAttack.tD().potentialTargets.push_back(VX_AITarget::of(&enemy));
    // The enemy is in reach in both remaining checks. First the group is not an attack, then the
    // group is right but the action poses no threat; either is enough for 0.
    myAttack.group = 11;
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getEstUnitDamage(mine, enemy, nullptr, false), 0);
    myAttack.group = 14;
    myAttack.threatening = false;
    EXPECT_DOUBLE_EQ(VX_AIEstimates::getEstUnitDamage(mine, enemy, nullptr, false), 0);
}

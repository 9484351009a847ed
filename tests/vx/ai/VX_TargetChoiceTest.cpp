/*
 * Feeds hand-built evaluations to VX_AITargeting::chooseTargets and checks the position, targets
 * and secondary targets it returns. A table drives one loop that builds units, squares and
 * targeting data anew for each row; two further tests cover squares as targets and splashes that
 * endanger the caster. The scores must be in place before the choice is made: the tests set them
 * directly, through scoreTargets or through calculateGreatestThreat. Positions are compared by
 * pointer, so the choice has to return one of the records it was given.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AIFakes.hpp"
#include "vx/ai/VX_AITargeting.hpp"
#include "vx/ai/VX_PositionEval.hpp"
#include "vx/ai/VX_TargetWithPositionEval.hpp"
#include "vx/ai/VX_TargetingData.hpp"
#include "vx/support/BoardFixtures.hpp"

// The choice of position and targets that the computer player and the tutorial hints make
// from one evaluation, as a table: units 0 to 2 are enemies, 3 is the user's ally; squares
// 0 to 2 are the positions the user could act from.
namespace {

// The rows name the fields they set, and such initialisers must follow the order of declaration
// here. A field that a row leaves out keeps its default.
struct Row {
    const char* name = "";
    int group = 0;
    // 0 stands for everything in reach.
    int count = 1;
    bool secondary = false;
    int secondaryCount = 0;
    // One entry per unit, four in all. The loop reads all four, so a shorter list in a row would
    // be read past its end.
    std::vector<double> priorities = {0, 0, 0, 0};
    std::vector<double> points = {3.5, 3.5, 3.5, 3.5};
    std::vector<int> targets = {};                   // the potential targets, by unit
    // Indexed by place in targets, not by unit number: with targets {0, 3}, the second entry
    // belongs to unit 3.
    std::vector<std::vector<int>> reachedFrom = {};  // per potential target, its positions
    // The same relation as reachedFrom, seen from the squares. A row has to keep the two in
    // agreement.
    std::vector<std::vector<int>> here = {};         // per square, the targets reached from there
    std::vector<int> commonGround = {0, 0, 0};
    std::vector<double> actionThreat = {0, 0, 0};
    // Secondary candidates: per potential target, per position in reachedFrom.
    std::vector<std::vector<std::vector<int>>> candidates = {};
    // Candidate records (secondary targeting on every candidate): target, square, enemy threat, secondaries.
    struct Record {
        int target = 0, square = 0;
        double enemyThreat = 0;
        std::vector<int> secondary = {};
    };
    std::vector<Record> records = {};
    bool scoreAsAllies = false;
    int position = -1;  // none
    std::vector<int> chosen = {};
    std::vector<int> chosenSecondary = {};
};

// In the first row unit 1 has the highest priority, 5, and can be struck from squares 0 and 2; the
// common ground of 2 decides for square 2. In the second, square 1 has the highest threat, 4, and
// all it reaches, units 0 and 2, is taken. In the third, unit 1 at 9 fixes square 0, from where
// unit 2 at 4 is the next best. The two buff rows differ in points: at equal worth the own unit 3
// wins, but with 1 point against 3.5 it loses to unit 0.
const Row kRows[] = {
    {.name = "an attack takes the likeliest kill from the position with the most common ground",
     .group = VX_AIAction::STRONG_PHYSICAL_ATTACK,
     .count = 1,
     .priorities = {1, 5, 3, 0},
     .targets = {0, 1, 2},
     .reachedFrom = {{0}, {0, 2}, {1}},
     .here = {{0, 1}, {2}, {1}},
     .commonGround = {0, 0, 2},
     .position = 2,
     .chosen = {1}},
    {.name = "an action on everything in reach takes the most threatening position and all it reaches",
     .group = VX_AIAction::NON_STUNNING_DESTRUCTION,
     .count = 0,
     .targets = {0, 1, 2},
     .reachedFrom = {{1}, {0}, {1, 2}},
     .here = {{1}, {0, 2}, {2}},
     .actionThreat = {1, 4, 2},
     .position = 1,
     .chosen = {0, 2}},
    {.name = "two targets are the best two reached from the best target's position",
     .group = VX_AIAction::STRONG_PHYSICAL_ATTACK,
     .count = 2,
     .priorities = {2, 9, 4, 0},
     .targets = {0, 1, 2},
     .reachedFrom = {{0, 1}, {0}, {0}},
     .here = {{0, 1, 2}, {0}, {}},
     .position = 0,
     .chosen = {1, 2}},
    {.name = "one secondary target is the first candidate for the chosen target and position",
     .group = VX_AIAction::STRONG_PHYSICAL_ATTACK,
     .count = 1,
     .secondary = true,
     .secondaryCount = 1,
     .priorities = {1, 6, 2, 0},
     .targets = {0, 1},
     .reachedFrom = {{0}, {1}},
     .here = {{0}, {1}, {}},
     .candidates = {{{1}}, {{2}}},
     .position = 1,
     .chosen = {1},
     .chosenSecondary = {2}},
    {.name = "secondary targeting on every candidate takes the record with the most enemy threat",
     .group = VX_AIAction::NON_STUNNING_DESTRUCTION,
     .count = 1,
     .secondary = true,
     .secondaryCount = 0,
     .targets = {0, 1},
     .reachedFrom = {{0}, {2}},
     .here = {{0}, {}, {1}},
     .records = {{0, 0, 3, {1}}, {1, 2, 7, {0, 2}}},
     .position = 2,
     .chosen = {1},
     .chosenSecondary = {0, 2}},
    {.name = "a defensive buff scored on allies prefers the user's own unit at equal worth",
     .group = VX_AIAction::DEFENSIVE_BUFF,
     .count = 1,
     .targets = {0, 3},
     .reachedFrom = {{0}, {0}},
     .here = {{0, 3}, {}, {}},
     .scoreAsAllies = true,
     .position = 0,
     .chosen = {3}},
    {.name = "a defensive buff gives the worthier unit first",
     .group = VX_AIAction::DEFENSIVE_BUFF,
     .count = 1,
     .points = {3.5, 3.5, 3.5, 1},
     .targets = {0, 3},
     .reachedFrom = {{0}, {0}},
     .here = {{0, 3}, {}, {}},
     .scoreAsAllies = true,
     .position = 0,
     .chosen = {0}},
    {.name = "a target reached from no position gives no choice",
     .group = VX_AIAction::STRONG_PHYSICAL_ATTACK,
     .count = 1,
     .priorities = {5, 0, 0, 0},
     .targets = {0},
     .reachedFrom = {{}},
     .here = {{}, {}, {}},
     .position = -1,
     .chosen = {}},
};

}  // namespace

TEST(TargetChoice, EachActionKindChoosesItsPositionAndTargetsByItsOwnOrders) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        // Scoring writes into units and squares, so each row starts with new ones.
        auto grid = boardWithWalls({});
        FakeAIUnit me, units[4];
        // sameSide is what tells the user's own units apart: unit 3 belongs to it, units 0 to 2 do
        // not.
        me.sameSide = {&me, &units[3]};
        for (int i = 0; i < 4; ++i) {
            units[i].teamNo = i < 3 ? 2 : 1;
            units[i].name = "Unit " + std::to_string(i);
            units[i].targetingPriority = row.priorities[static_cast<std::size_t>(i)];
            units[i].points = row.points[static_cast<std::size_t>(i)];
            units[i].isMine = i == 0 ? 1 : 0;  // stale marks, which the ally scoring corrects
        }
        FakeAIAction action;
        action.user = &me;
        action.group = row.group;
        action.targetCount = row.count;
        action.secondary = row.secondary;
        action.secondaryCount = row.secondaryCount;

        VX_TargetingData d(&action);
        std::vector<std::shared_ptr<VX_PositionEval>> squares;
        for (int s = 0; s < 3; ++s) {
            auto p = std::make_shared<VX_PositionEval>(grid->getSpace(2 + s, 2));
            p->commonGround = row.commonGround[static_cast<std::size_t>(s)];
            p->actionThreat = row.actionThreat[static_cast<std::size_t>(s)];
            for (int t : row.here[static_cast<std::size_t>(s)]) p->addTargetForThisPosition(VX_AITarget::of(&units[t]));
            squares.push_back(p);
        }
        // The same records are shared between this list and positionsForTargets below, so a
        // position's common ground and threat are seen alike from both.
        d.positionEvals = squares;
        for (std::size_t i = 0; i < row.targets.size(); ++i) {
            d.potentialTargets.push_back(VX_AITarget::of(&units[row.targets[i]]));
            VX_TargetingData::Positions from;
            for (int s : row.reachedFrom[i]) from.push_back(squares[static_cast<std::size_t>(s)]);
            // potentialTargets, positionsForTargets and secondaryTargets are parallel lists: entry
            // i in each belongs to the same target, so they have to grow together.
            d.positionsForTargets.push_back(from);
            // The row that works with records has no candidates. Without the second test,
            // candidates[i] would read from an empty list.
            if (row.secondary && !row.candidates.empty()) {
                std::vector<std::vector<VX_AIUnit*>> perPosition;
                for (const auto& list : row.candidates[i]) {
                    std::vector<VX_AIUnit*> units2;
                    for (int u : list) units2.push_back(&units[u]);
                    perPosition.push_back(units2);
                }
                d.secondaryTargets.push_back(perPosition);
            }
        }
        for (const auto& r : row.records) {
            auto c = std::make_shared<VX_TargetWithPositionEval>(&me, &units[r.target],
                                                                 squares[static_cast<std::size_t>(r.square)]);
            // Set by hand because calculateGreatestThreat is not called in this test, and the
            // field is NaN until something fills it.
            c->enemyActionThreat = r.enemyThreat;
            for (int u : r.secondary) c->secondaryTargets.push_back(&units[u]);
            d.targetWithPositionEvals.push_back(c);
        }
        // Has to run before the choice. It corrects the stale mark on unit 0, which would
        // otherwise count as the user's own and could be preferred to unit 3.
        if (row.scoreAsAllies) VX_AITargeting::scoreTargets(d, "ally");

        const auto choice = VX_AITargeting::chooseTargets(action, d);
        // A row without a choice ends here, because its position of -1 must not be used as an
        // index below.
        if (row.position < 0) {
            EXPECT_EQ(choice.position, nullptr);
            EXPECT_TRUE(choice.targets.empty());
            continue;
        }
        EXPECT_EQ(choice.position, squares[static_cast<std::size_t>(row.position)]);
        std::vector<VX_AITarget> expected;
        for (int u : row.chosen) expected.push_back(VX_AITarget::of(&units[u]));
        // The order counts as well: with two targets, the better one has to come first.
        EXPECT_EQ(choice.targets, expected);
        std::vector<VX_AIUnit*> expectedSecondary;
        for (int u : row.chosenSecondary) expectedSecondary.push_back(&units[u]);
        EXPECT_EQ(choice.secondary, expectedSecondary);
    }
}

TEST(TargetChoice, SquareTargetsAreScoredByWhatThePlacementJudgesAndTheirCheapestPosition) {
    auto grid = boardWithWalls({});
    FakeAIUnit me;
    me.on = grid->getSpace(0, 0);
    FakeAIAction summon;
    summon.user = &me;
    summon.group = VX_AIAction::SUMMONING;
    VX_Space* near = grid->getSpace(1, 1);
    VX_Space* far = grid->getSpace(3, 3);
    VX_TargetingData d(&summon);
    auto walk = std::make_shared<VX_PositionEval>(grid->getSpace(1, 0));
    // Reaching the far square takes a move, which gives its position a cost of 1 against 0 for
    // staying.
    walk->requiresMove = true;
    auto stay = std::make_shared<VX_PositionEval>(me.on);
    d.positionEvals = {stay, walk};
    d.potentialTargets = {VX_AITarget::of(near), VX_AITarget::of(far)};
    // In the order of potentialTargets: near is served from where the unit stands, far after the
    // walk.
    d.positionsForTargets = {{stay}, {walk}};
    walk->addTargetForThisPosition(VX_AITarget::of(far));
    stay->addTargetForThisPosition(VX_AITarget::of(near));
    // The creature would threaten more from the far square.
    VX_AITargeting::scoreTargets(d, "space", [&](VX_AIAction&, VX_Space* s, double& threat) {
        // The threat is handed back through the reference argument, 6 for the far square and 2 for
        // the near one.
        threat = s == far ? 6 : 2;
        return true;
    });
    // The scores are stored on the squares themselves, together with the cost of the cheapest
    // position that serves them.
    EXPECT_EQ(far->actionThreat, 6);
    EXPECT_EQ(far->positionCost, 1);
    EXPECT_EQ(near->positionCost, 0);
    const auto choice = VX_AITargeting::chooseTargets(summon, d);
    // A threat of 6 at the cost of one move beats 2 at no cost, although near is first in the
    // list.
    EXPECT_EQ(choice.position, walk);
    EXPECT_EQ(choice.targets, (std::vector<VX_AITarget>{VX_AITarget::of(far)}));
}

// A splash that could defeat its own side's thaumarch (here the caster, standing in it)
// is passed over for the next candidate and counts for nothing; one that could not is
// weighed as any ally struck.
TEST(TargetChoice, ASplashThatCouldDefeatItsOwnThaumarchIsPassedOver) {
    struct Case {
        const char* name;
        int casterLife;
        bool onlyTheNearSquare;
        int chosenSquare;  // -1: nothing is chosen
        double threat;
    };
    // Each unit here weighs 1.4375. The near square strikes two enemies and the caster, 2.875 -
    // 1.4375, and the far square one enemy, so both come to 1.4375. The first two rows thus have
    // the same threat, and the chosen square tells them apart.
    const Case cases[] = {
        {"the caster could fall", 4, false, 1, 1.4375},
        {"the caster outlives every die", 5, false, 0, 1.4375},
        {"every candidate could fell the caster", 4, true, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = boardWithWalls({});
        FakeAIUnit me, enemy, otherEnemy;
        me.mage = true;
        // Measured against the most damage, 4: a caster with 4 life could fall and one with 5
        // could not.
        me.lifeLeft = c.casterLife;
        enemy.teamNo = otherEnemy.teamNo = 2;
        FakeAIAction fireball;
        fireball.user = &me;
        fireball.group = VX_AIAction::NON_STUNNING_DESTRUCTION;
        fireball.secondary = true;
        // damage weighs the threat, while mostDamage decides whether the caster could be defeated.
        fireball.damage = 1;
        fireball.mostDamage = 4;
        VX_TargetingData d(&fireball);
        const auto nearSquare = std::make_shared<VX_PositionEval>(grid->getSpace(2, 2));
        const auto farSquare = std::make_shared<VX_PositionEval>(grid->getSpace(6, 6));
        // From the near square the splash takes the other enemy and the caster too.
        auto near = std::make_shared<VX_TargetWithPositionEval>(&me, &enemy, nearSquare);
        // The caster is among those struck, so this candidate is the one that the rule about the
        // own thaumarch applies to.
        near->secondaryTargets = {&otherEnemy, &me};
        auto far = std::make_shared<VX_TargetWithPositionEval>(&me, &enemy, farSquare);
        d.targetWithPositionEvals = {near};
        if (!c.onlyTheNearSquare) d.targetWithPositionEvals.push_back(far);
        // Fills in the threats of the candidates, which are NaN before, so it has to come ahead of
        // chooseTargets.
        d.calculateGreatestThreat();
        EXPECT_DOUBLE_EQ(d.threat, c.threat);
        const auto choice = VX_AITargeting::chooseTargets(fireball, d);
        // If the near square is the one candidate and is passed over, nothing remains: no
        // position, no targets and a threat of 0.
        if (c.chosenSquare < 0) {
            EXPECT_EQ(choice.position, nullptr);
            EXPECT_TRUE(choice.targets.empty());
            continue;
        }
        EXPECT_EQ(choice.position, c.chosenSquare == 0 ? nearSquare : farSquare);
        EXPECT_EQ(choice.targets, std::vector<VX_AITarget>{VX_AITarget::of(&enemy)});
    }
}

/*
 * Checks the records that hold the computer player's evaluation: an action's targeting data, the
 * positions it can be used from, and candidates that pair a target with a position and secondary
 * targets. The tests fill the records by hand and call the calculations on them, without running a
 * turn. calculateGreatestThreat writes its results into the action's data and, depending on the
 * kind of targeting, into positions, units or candidates as well. Some getters change the record
 * they read, so the order of the assertions matters in places.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "AIFakes.hpp"
#include "vx/ai/VX_PositionEval.hpp"
#include "vx/ai/VX_TargetWithPositionEval.hpp"
#include "vx/ai/VX_TargetingData.hpp"
#include "vx/support/BoardFixtures.hpp"

namespace {

struct EvalRecordBoard : ::testing::Test {
    std::shared_ptr<VX_Grid> grid = boardWithWalls({});
    // Squares are compared by pointer throughout, so the same coordinates have to give the same
    // object each time.
    VX_Space* at(int x, int y) { return grid->getSpace(x, y); }
};

}  // namespace

TEST(VX_TargetingData, ThreatToCostRatioCountsCostTheComputerPlayersWay) {
    struct Case {
        const char* label;
        int cost;
        bool basicAttack, deckCard;
        double divisor;
    } cases[] = {{"attack, cost -1", -1, true, false, 1},
                 {"unit ability of one card", 1, false, false, 1},
                 {"deck card of cost 2", 2, false, true, 3},
                 {"deck card discounted to 0", 0, false, true, 1},
                 {"attack with a cost counts 1", 2, true, false, 1}};
    // A deck card counts itself on top of its cost, so cost 2 divides by 3 and 6 becomes 2; at
    // cost 0 the card alone is left. A unit ability counts just its cost, and a basic attack
    // counts 1 whether its cost is -1 or 2.
    for (const Case& c : cases) {
        FakeAIAction a;
        a.costValue = c.cost;
        a.basicAttack = c.basicAttack;
        a.deckCard = c.deckCard;
        a.tD().threat = 6;
        EXPECT_DOUBLE_EQ(a.tD().threatToCostRatio(), 6 / c.divisor) << c.label;
    }
}

TEST_F(EvalRecordBoard, GreatestThreatOfAnActionOnEverythingInReachCountsAlliesAgainstIt) {
    FakeAIUnit user, ally, enemy;
    user.teamNo = ally.teamNo = 1;
    enemy.teamNo = 2;
    ally.points = enemy.points = 8;  // threat weight 2
    FakeAIAction blast;
    blast.user = &user;
    blast.group = 16;
    // A count of 0 means that the action strikes everything in reach, so the threat is summed per
    // position and the best position gives the action's value.
    blast.targetCount = 0;
    blast.damage = 1;
    auto near = std::make_shared<VX_PositionEval>(at(1, 1));
    // The ally and the enemy each weigh 1 x 2, and 2 - 2 leaves this position at 0.
    near->targetsForThisPosition = {VX_AITarget::of(&ally), VX_AITarget::of(&enemy)};
    auto far = std::make_shared<VX_PositionEval>(at(5, 5));
    far->targetsForThisPosition = {VX_AITarget::of(&enemy), VX_AITarget::of(at(5, 6))};
    blast.tD().positionEvals = {near, far};
    blast.tD().potentialTargets = {VX_AITarget::of(&enemy)};
    blast.tD().calculateGreatestThreat();
    EXPECT_DOUBLE_EQ(near->actionThreat, 0) << "the ally's share is taken off the enemy's";
    EXPECT_DOUBLE_EQ(far->actionThreat, 2) << "a square adds nothing";
    EXPECT_DOUBLE_EQ(blast.tD().threat, 2);
}

TEST_F(EvalRecordBoard, GreatestThreatPerTargetAndPerCandidate) {
    FakeAIUnit user, a, b;
    user.teamNo = 1;
    a.teamNo = b.teamNo = 2;
    a.points = 8;
    b.points = 0;
    FakeAIAction attack;
    attack.user = &user;
    attack.group = 14;
    // Damage times weight: unit a with 8 points weighs 2 and gets 3, unit b with 0 points weighs 1
    // and gets 1.5. The larger of the two becomes the action's threat.
    attack.damage = 1.5;
    attack.tD().potentialTargets = {VX_AITarget::of(&a), VX_AITarget::of(&b)};
    attack.tD().calculateGreatestThreat();
    EXPECT_DOUBLE_EQ(a.actionThreat, 3);
    EXPECT_DOUBLE_EQ(b.actionThreat, 1.5);
    EXPECT_DOUBLE_EQ(attack.tD().threat, 3);

    // Secondary targeting with count 0: enemy and ally threats per candidate.
    FakeAIUnit friendly;
    friendly.teamNo = 1;
    friendly.points = 0;
    attack.secondary = true;
    auto pos = std::make_shared<VX_PositionEval>(at(3, 3));
    // The main target counts along with the secondary ones: 3 for a and 1.5 for b make 4.5 against
    // enemies, with 1.5 against the friend.
    auto hitsFriend = std::make_shared<VX_TargetWithPositionEval>(&user, &a, pos);
    hitsFriend->secondaryTargets = {&b, &friendly};
    auto clean = std::make_shared<VX_TargetWithPositionEval>(&user, &b, pos);
    attack.tD().targetWithPositionEvals = {hitsFriend, clean};
    attack.tD().calculateGreatestThreat();
    EXPECT_DOUBLE_EQ(hitsFriend->enemyActionThreat, 4.5);
    EXPECT_DOUBLE_EQ(hitsFriend->allyActionThreat, 1.5);
    EXPECT_DOUBLE_EQ(hitsFriend->enemyToAllyThreatRatio(), 3);
    // This has to be read before the ratio below. Asking for the ratio with an ally threat of 0
    // changes that field to 1, so that the division is defined, and the change stays in the
    // record.
    EXPECT_DOUBLE_EQ(clean->allyActionThreat, 0);
    EXPECT_DOUBLE_EQ(clean->enemyToAllyThreatRatio(), 1.5);
    EXPECT_DOUBLE_EQ(clean->allyActionThreat, 1);
    EXPECT_DOUBLE_EQ(attack.tD().threat, 3) << "4.5 on the enemies less 1.5 on the friend";
    // A cast that would do its own side more than the enemies is worth nothing.
    friendly.points = 80;
    // The clean candidate is left out because its 1.5 would otherwise become the result. By the
    // weights seen above, 80 points make the friend weigh far more than the 4.5 on the enemies.
    attack.tD().targetWithPositionEvals = {hitsFriend};
    attack.tD().calculateGreatestThreat();
    EXPECT_DOUBLE_EQ(attack.tD().threat, 0);
}

TEST_F(EvalRecordBoard, NonEngageActionHasNoThreatAndTouchesNothing) {
    FakeAIUnit target;
    // The values 7, 9 and 3 are set beforehand so that a write would show. The action's own threat
    // is reset to 0, while the position and the unit keep theirs.
    target.actionThreat = 7;
    FakeAIAction heal;
    heal.group = VX_AIAction::HEALING;
    heal.damage = 5;
    heal.targetCount = 0;
    auto p = std::make_shared<VX_PositionEval>(at(0, 0));
    p->targetsForThisPosition = {VX_AITarget::of(&target)};
    p->actionThreat = 9;
    heal.tD().positionEvals = {p};
    heal.tD().potentialTargets = {VX_AITarget::of(&target)};
    heal.tD().threat = 3;
    heal.tD().calculateGreatestThreat();
    EXPECT_DOUBLE_EQ(heal.tD().threat, 0);
    EXPECT_DOUBLE_EQ(p->actionThreat, 9);
    EXPECT_DOUBLE_EQ(target.actionThreat, 7);
}

TEST_F(EvalRecordBoard, NegativeThreatNeverLowersBelowZero) {
    FakeAIUnit t;
    FakeAIAction a;
    a.group = 14;
    // A negative damage gives a negative product, and the greatest threat starts from 0, so the
    // result stays there.
    a.damage = -2;
    a.tD().potentialTargets = {VX_AITarget::of(&t)};
    a.tD().calculateGreatestThreat();
    EXPECT_DOUBLE_EQ(a.tD().threat, 0);
}

TEST_F(EvalRecordBoard, PositionDerivedValues) {
    FakeAIUnit low, high, nan;
    low.targetingPriority = 1;
    high.targetingPriority = 4;
    nan.targetingPriority = std::numeric_limits<double>::quiet_NaN();
    VX_PositionEval e(at(2, 2));
    // A position without targets, move or distance gives 0 for each of these values, with no
    // division by the distance of 0.
    EXPECT_EQ(e.positionCost(), 0);
    EXPECT_DOUBLE_EQ(e.highestTargetPriority(), 0);
    EXPECT_DOUBLE_EQ(e.priorityToDistanceRatio(), 0);
    // The NaN unit goes in first, so finding it at the back later proves that the list was
    // reordered. The unit low is added twice and kept once, which leaves three entries.
    e.addTargetForThisPosition(VX_AITarget::of(&nan));
    e.addTargetForThisPosition(VX_AITarget::of(&low));
    e.addTargetForThisPosition(VX_AITarget::of(&high));
    e.addTargetForThisPosition(VX_AITarget::of(&low));
    ASSERT_EQ(e.targetsForThisPosition.size(), 3u);
    EXPECT_DOUBLE_EQ(e.highestTargetPriority(), 4) << "NaN sorts last";
    EXPECT_EQ(e.targetsForThisPosition.back().unit, &nan);
    e.distance = 2;
    // The highest priority over the distance: 4 / 2.
    EXPECT_DOUBLE_EQ(e.priorityToDistanceRatio(), 2);
    e.requiresMove = true;
    e.cardCost = 1;
    EXPECT_EQ(e.positionCost(), 2) << "a move, then a Charge of one card";
    low.life = 6;
    low.lifeLeft = 3;
    low.defense = 11;
    e.addTargetForThisPosition(VX_AITarget::of(at(4, 4)));
    high.lifeLeft = high.life;
    nan.lifeLeft = nan.life;
    // Only low is hurt: it lacks 3 of its 6 life, and its defense of 11 gives a factor of 12. The
    // two units at full life and the square add nothing.
    EXPECT_DOUBLE_EQ(e.healingNeeds(), 3 * 12);
}

TEST_F(EvalRecordBoard, CopyKeepsEverythingButTargetsAndMergeCarriesCommonGround) {
    FakeAIUnit t;
    FakeAIAction move;
    VX_PositionEval e(at(3, 4));
    e.distance = 3;
    e.risk = 1.25;
    e.cardCost = 1;
    e.manaCost = 2;
    e.requiresSprint = true;
    e.actionThreat = 0.5;
    e.commonGround = 2;
    e.conflicts = 1;
    e.actionsToGetHere = {{&move, at(3, 4)}};
    e.addTargetForThisPosition(VX_AITarget::of(&t));
    auto c = VX_PositionEval::copyPositionEval(e);
    EXPECT_EQ(c->space(), at(3, 4));
    EXPECT_EQ(c->distance, 3);
    EXPECT_DOUBLE_EQ(c->risk, 1.25);
    // One card, two mana and the sprint add up to 4, so all three cost fields must have been
    // copied.
    EXPECT_EQ(c->positionCost(), 4);
    EXPECT_EQ(c->commonGround, 2);
    EXPECT_EQ(c->conflicts, 1);
    EXPECT_EQ(c->actionsToGetHere, e.actionsToGetHere);
    EXPECT_TRUE(c->targetsForThisPosition.empty());

    auto src = std::make_shared<VX_PositionEval>(at(3, 4));
    src->commonGround = 5;
    auto other = std::make_shared<VX_PositionEval>(at(9, 9));
    other->commonGround = 7;
    auto dst = std::make_shared<VX_PositionEval>(at(3, 4));
    // Records are matched by square, not by identity. The 5 from (3,4) arrives in dst, and the 7
    // from (9,9) has no counterpart and is dropped.
    VX_PositionEval::mergeEvalData({src, other}, {dst});
    EXPECT_EQ(dst->commonGround, 5);
    EXPECT_EQ(VX_PositionEval::getEvalOfSpaceFrom(at(3, 4), {other, dst}), dst);
    // A square without a record gives nullptr, which a caller has to expect.
    EXPECT_EQ(VX_PositionEval::getEvalOfSpaceFrom(at(0, 0), {other, dst}), nullptr);
}

TEST_F(EvalRecordBoard, AffordabilityFilter) {
    auto home = std::make_shared<VX_PositionEval>(at(0, 0));
    auto sprinted = std::make_shared<VX_PositionEval>(at(1, 0));
    sprinted->requiresSprint = true;
    auto charged = std::make_shared<VX_PositionEval>(at(2, 0));
    charged->cardCost = 1;
    const std::vector<std::shared_ptr<VX_PositionEval>> all = {home, sprinted, charged};
    auto squaresOf = [](const std::vector<std::shared_ptr<VX_PositionEval>>& list) {
        std::vector<VX_Space*> out;
        for (const auto& e : list) out.push_back(e->space());
        return out;
    };
    FakeAIAction attack;
    attack.basicAttack = true;
    // A basic attack cannot follow a sprint, so (1,0) drops out, while the charged square remains.
    EXPECT_EQ(squaresOf(VX_PositionEval::filterCopyArrayofPositionEvals(all, attack)),
              (std::vector<VX_Space*>{at(0, 0), at(2, 0)}));
    FakeAIAction card;
    card.deckCard = true;
    card.costKind = "Mana";
    // The single card in hand is the spell itself. Nothing is left to pay for the charge, so (2,0)
    // drops out.
    card.hand = 1;
    EXPECT_EQ(squaresOf(VX_PositionEval::filterCopyArrayofPositionEvals(all, card)),
              (std::vector<VX_Space*>{at(0, 0), at(1, 0)}));
    FakeAIAction ability;
    ability.costKind = "Discard";
    ability.costValue = 1;
    // The ability needs the one card for its own cost, so the charge cannot be paid here either.
    ability.hand = 1;
    EXPECT_EQ(squaresOf(VX_PositionEval::filterCopyArrayofPositionEvals(all, ability)),
              (std::vector<VX_Space*>{at(0, 0), at(1, 0)}));
    auto copies = VX_PositionEval::filterCopyArrayofPositionEvals(all, ability);
    EXPECT_NE(copies[0], home) << "copies, not the records themselves";
}

TEST(VX_TargetWithPositionEval, SidesFollowTheUsersTeam) {
    FakeAIUnit user, foe, friendA, foe2;
    user.teamNo = friendA.teamNo = 1;
    foe.teamNo = foe2.teamNo = 2;
    VX_TargetWithPositionEval c(&user, &friendA, nullptr);
    // The main target is on the user's side, and the secondary list mixes both sides, including
    // the user. The main target comes first in its list, and the others keep their order.
    c.secondaryTargets = {&foe, &user, &foe2};
    EXPECT_EQ(c.enemyTargets(), (std::vector<VX_AIUnit*>{&foe, &foe2}));
    EXPECT_EQ(c.allyTargets(), (std::vector<VX_AIUnit*>{&friendA, &user}));
    // The threat is NaN until it has been calculated, which sets it apart from a real 0. NaN does
    // not equal itself, hence isnan.
    EXPECT_TRUE(std::isnan(c.enemyActionThreat));
}

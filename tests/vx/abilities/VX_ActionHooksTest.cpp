/*
 * Checks what an action tells the computer player about itself: its group, its discard and choice
 * priorities, its threat, and the orders in which it ranks targets and positions. HookAction lets
 * a case pick the group, while fake units and bare squares take the place of a battle, so that
 * sort keys can be set directly. Ties fall at random through the shared platform::Random, so a
 * case whose order could hang on a tie sets the seed first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../ai/AIFakes.hpp"
#include "platform/core/Random.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_DispelMagic.hpp"
#include "vx/ai/VX_PositionEval.hpp"
#include "vx/ai/VX_TargetWithPositionEval.hpp"
#include "vx/ai/VX_TargetingData.hpp"
#include "vx/gridObjects/VX_Space.hpp"

namespace {

// An action whose group and primary method a test chooses.
class HookAction : public VX_TargetingAction {
public:
    // Group 0 stands for no group: it lies outside the ranked groups 1 to 22, gets discard rank -1
    // and meets none of the group predicates.
    explicit HookAction(int g = 0) : group(g) {}
    int group;
    int actionGroup() const override { return group; }
};

using Predicate = std::function<bool(const VX_AIAction&)>;

struct PredicateRow {
    const char* name;
    Predicate test;
    std::set<int> groups;
};

}  // namespace

TEST(VX_ActionHooks, GroupPredicatesHoldForTheirGroupsOnly) {
    const std::vector<PredicateRow> rows = {
        {"isAttack", [](const VX_AIAction& a) { return a.isAttack(); }, {14, 15, 16, 17, 18, 19}},
        {"isEngageAction",
         [](const VX_AIAction& a) { return a.isEngageAction(); },
         {10, 11, 14, 15, 16, 17, 18, 19, 20}},
        {"isProtectMageAction", [](const VX_AIAction& a) { return a.isProtectMageAction(); }, {1, 7}},
        {"isScryAction", [](const VX_AIAction& a) { return a.isScryAction(); }, {3}},
        {"isHealingAction", [](const VX_AIAction& a) { return a.isHealingAction(); }, {1, 5, 6, 21}},
        {"isSummonAction", [](const VX_AIAction& a) { return a.isSummonAction(); }, {9}},
        {"isEnergizeAction", [](const VX_AIAction& a) { return a.isEnergizeAction(); }, {4}},
        {"isCleanseAction", [](const VX_AIAction& a) { return a.isCleanseAction(); }, {2}},
        {"isManipulationAction", [](const VX_AIAction& a) { return a.isManipulationAction(); }, {12}},
        {"isSupportAction", [](const VX_AIAction& a) { return a.isSupportAction(); }, {8}},
        {"posesThreat",
         [](const VX_AIAction& a) { return a.posesThreat(); },
         {9, 14, 15, 16, 17, 18, 19, 20}},
    };
    for (const auto& row : rows) {
        // Both ends matter: 0 is the ungrouped action and 22 the last group. The predicates
        // overlap without nesting: group 20 engages and poses a threat but is no attack, and group
        // 9 poses a threat without being an engage action.
        for (int g = 0; g <= 22; ++g) {
            HookAction a(g);
            EXPECT_EQ(row.test(a), row.groups.count(g) == 1) << row.name << " for group " << g;
        }
    }
}

TEST(VX_ActionHooks, DiscardRanksFollowTheDiscardOrder) {
    struct Row {
        int group;
        int rank;
    };
    // Ranks count from 0, so the 22 groups take 0 to 21, from group 22 at the front to group 13 at
    // the back. A number outside 1 to 22 gets -1.
    for (const Row& r : std::vector<Row>{
             {22, 0}, {5, 1}, {17, 3}, {3, 8}, {9, 15}, {6, 17}, {21, 18}, {13, 21}, {0, -1}, {23, -1}})
        EXPECT_EQ(VX_AIAction::discardRank(r.group), r.rank) << "group " << r.group;
    // Every group 1 to 22 appears exactly once.
    std::set<int> seen(VX_AIAction::DISCARD_ORDER.begin(), VX_AIAction::DISCARD_ORDER.end());
    // 22 different whole numbers with 1 as the least and 22 as the greatest can only be 1 to 22,
    // so the three checks together rule out a gap.
    EXPECT_EQ(seen.size(), 22u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 22);
}

TEST(VX_ActionHooks, AnUngroupedActionHasTheDefaults) {
    HookAction a;
    EXPECT_EQ(a.actionGroup(), 0);
    EXPECT_EQ(a.discardPriority(), -1);
    EXPECT_EQ(a.choicePriority(), 0);
    EXPECT_FALSE(a.posesThreat());
    FakeAIUnit u;
    EXPECT_TRUE(a.makesSenseToUse(&u));
    EXPECT_TRUE(a.makesSenseToUse(nullptr));
    EXPECT_EQ(a.getEstDamage(u), 0);
    EXPECT_EQ(a.getThreat(u), 0);
    // Without a container the computer player may use it.
    EXPECT_EQ(a.canBeUsedByAI(false), "");
    EXPECT_EQ(a.targetingShortcut(), "TS_8Spaces");
}

TEST(VX_ActionHooks, ChoicePriorityIsMinusTheThreatPerCardForEngageActionsOnly) {
    struct Row {
        int group;
        int cost;
        std::string costType;
        double expected;
    };
    const std::vector<Row> rows = {
        {14, -1, "Discard", -6},                     // a free action counts one
        {10, 2, "Discard", -3},                      // a unit ability: its cost
        {11, 2, "Mana", -2},                         // a deck card: one more than its cost
        {20, 0, "Discard", -6},  {6, 2, "Mana", 0},  // not an engage action
        {9, 1, "Mana", 0},
    };
    for (const Row& r : rows) {
        HookAction a(r.group);
        a.setCost(r.cost);
        a.costType = r.costType;
        // The threat of 6 is divided by the number of cards the action uses up, then negated: 6 /
        // 1 for a free action, 6 / 2 for a Discard cost of 2, and 6 / (2 + 1) for a Mana cost of
        // 2, as the card itself goes too. A cost of 0 counts as one card, which also keeps it from
        // dividing by zero.
        a.tD().threat = 6;
        EXPECT_DOUBLE_EQ(a.choicePriority(), r.expected) << "group " << r.group;
    }
}

TEST(VX_ActionHooks, ThreatWeighsTheDamageByTheTargetsWorth) {
    struct Damage : HookAction {
        double getEstDamage(const VX_AIUnit&) const override { return 2; }
    } a;
    FakeAIUnit mage;
    mage.points = 9;
    // Damage is fixed at 2 so that only the weighting shows: worth 9 points, the mage gives 2 x
    // 2.125 = 4.25.
    EXPECT_DOUBLE_EQ(a.getThreat(mage), 2 * (1 + 9.0 / 8));
}

// ---- the reach probe an action names ----

TEST(VX_ActionHooks, TheShortcutFollowsThePrimarySearch) {
    struct Row {
        const char* what;
        std::function<void(HookAction&)> method;
        std::string shortcut;
        bool makesSenseToMove;
    };
    const std::vector<Row> rows = {
        {"visible", [](HookAction& a) { a.targetVisible(); }, "TS_LOS", true},
        {"on path", [](HookAction& a) { a.targetOnPath(); }, "TS_LOS", true},
        {"self", [](HookAction& a) { a.targetSelf(); }, "TS_LOS", false},
        {"any", [](HookAction& a) { a.targetAny(); }, "TS_LOS", false},
        {"surrounding", [](HookAction& a) { a.targetSurrounding(); }, "TS_Surrounding", true},
        {"adjacent", [](HookAction& a) { a.targetAdjacent(); }, "TS_Adjacent", true},
        {"spaces away", [](HookAction& a) { a.targetNumSpacesAway(3); }, "TS_8Spaces", true},
        {"moves away", [](HookAction& a) { a.targetNumMovesAway(4, false); }, "TS_8Spaces", true},
        // A class's own search (Flash's squares next to enemies four steps away).
        {"own search",
         [](HookAction& a) {
             VX_Space square(nullptr, 2, 2);
             a.checkTarget(square);
         },
         "TS_8Spaces", true},
    };
    for (const Row& r : rows) {
        HookAction a;
        a.primaryTargetingMethod = [&a, &r] { r.method(a); };
        // Both answers depend on which target method the primary search calls. Self and any share
        // the sight probe with visible, but what they reach does not depend on the square, so
        // moving gains nothing.
        EXPECT_EQ(a.targetingShortcut(), r.shortcut) << r.what;
        EXPECT_EQ(a.makesSenseToMove(), r.makesSenseToMove) << r.what;
        // Learning the search runs none of it.
        EXPECT_TRUE(a.potentialTargets.empty()) << r.what;
    }
}

TEST(VX_ActionHooks, AClassMayNameItsSearchAndTheMethodIsNotRun) {
    HookAction a;
    int runs = 0;
    a.primaryTargetingMethod = [&] {
        ++runs;
        a.targetAdjacent();
    };
    // The method would lead to TS_Adjacent, so TS_8Spaces shows that the named search wins, and
    // runs staying at 0 shows that the method was not even tried.
    a.primarySearch = VX_TargetingAction::Search::Custom;
    EXPECT_EQ(a.targetingShortcut(), "TS_8Spaces");
    EXPECT_EQ(runs, 0);
    a.primarySearch = VX_TargetingAction::Search::Self;
    EXPECT_FALSE(a.makesSenseToMove());
    // Without any method the action has a search of its own.
    HookAction none;
    EXPECT_EQ(none.targetingShortcut(), "TS_8Spaces");
    EXPECT_TRUE(none.makesSenseToMove());
}

// ---- orders ----

namespace {

std::vector<std::string> names(const std::vector<VX_AITarget>& list) {
    std::vector<std::string> out;
    for (const auto& t : list) out.push_back(t.unit ? t.unit->unitName() : "square");
    return out;
}

// The rows fill these fields by position, so their order is part of the data: in the healing rows
// the last two numbers are the life lost and the defense. Trailing fields that a row leaves out
// keep their defaults, such as defense 11.
struct Keys {
    std::string name;
    double priority = 0, actionThreat = 0, unitThreat = 0, points = 0;
    int isMine = 0, lifeLost = 0, defense = 11;
};

}  // namespace

TEST(VX_ActionHooks, PrimaryTargetsSortByTheKeysOfTheGroup) {
    struct Row {
        int group;
        std::vector<Keys> units;  // given in this order
        std::vector<std::string> expected;
    };
    // Healing worked through: a lost 1 at defense 10 and needs 1 x 10 + 1 = 11, b needs 2 x 10 + 2
    // = 22, c needs 1 x 16 + 1 = 17, hence b, c, a. In the disruption row b and d tie on both
    // threats, and their points, 1 against 4, put d first.
    const std::vector<Row> rows = {
        {14, {{"a", 1}, {"b", 5}, {"c", 3}}, {"b", "c", "a"}},
        {17, {{"a", 1}, {"b", 5}, {"c", 3}}, {"b", "c", "a"}},
        {10, {{"a", 0, 1}, {"b", 0, 4}, {"c", 0, 2}}, {"b", "c", "a"}},
        {11, {{"a", 0, 1}, {"b", 0, 4}, {"c", 0, 2}}, {"b", "c", "a"}},
        // Disruption: action threat, then unit threat, then points, all descending.
        {20,
         {{"a", 0, 2, 1, 9}, {"b", 0, 2, 3, 1}, {"c", 0, 5, 0, 0}, {"d", 0, 2, 3, 4}},
         {"c", "d", "b", "a"}},
        // Healing: the greatest healing needs (life lost x defense + life lost) first.
        {6,
         {{"a", 0, 0, 0, 0, 0, 1, 10}, {"b", 0, 0, 0, 0, 0, 2, 10}, {"c", 0, 0, 0, 0, 0, 1, 16}},
         {"b", "c", "a"}},
        // Protection and support: points, then own units first.
        {1, {{"a", 0, 0, 0, 3.5, 0}, {"b", 0, 0, 0, 9, 0}, {"c", 0, 0, 0, 3.5, 1}}, {"b", "c", "a"}},
        {7, {{"a", 0, 0, 0, 3.5, 0}, {"b", 0, 0, 0, 9, 0}, {"c", 0, 0, 0, 3.5, 1}}, {"b", "c", "a"}},
        {8, {{"a", 0, 0, 0, 3.5, 0}, {"b", 0, 0, 0, 9, 0}, {"c", 0, 0, 0, 3.5, 1}}, {"b", "c", "a"}},
    };
    // No row leaves two units equal on all the keys of its group, so the expected orders do not
    // depend on which seed is set.
    platform::Random::setSeed(7);
    for (const Row& r : rows) {
        std::vector<std::unique_ptr<FakeAIUnit>> owned;
        std::vector<VX_AITarget> targets;
        for (const Keys& k : r.units) {
            auto u = std::make_unique<FakeAIUnit>();
            u->name = k.name;
            u->targetingPriority = k.priority;
            u->actionThreat = k.actionThreat;
            u->unitThreat = k.unitThreat;
            u->points = k.points;
            u->isMine = k.isMine;
            u->defense = k.defense;
            u->lifeLeft = u->life - k.lifeLost;
            // The target is made from a bare pointer, so owned must hold the unit until sorting is
            // done. Moving the unique_ptr leaves the unit at its address.
            targets.push_back(VX_AITarget::of(u.get()));
            owned.push_back(std::move(u));
        }
        HookAction a(r.group);
        EXPECT_EQ(names(a.sortPrimaryTargets(targets)), r.expected) << "group " << r.group;
    }
}

TEST(VX_ActionHooks, SquareTargetsSortByThreatCostAndRisk) {
    struct SquareKeys {
        double threat, cost, risk;
    };
    // The order 3, 2, 1, 0 comes from greater threat first, then lower cost, then lower risk.
    // Squares 2 and 3 tie at threat 3 and cost 1, and risk 2 beats 9; square 0 has the least
    // threat and comes last.
    const std::vector<SquareKeys> keys = {{1, 0, 0}, {3, 2, 5}, {3, 1, 9}, {3, 1, 2}};
    std::vector<std::shared_ptr<VX_Space>> squares;
    std::vector<VX_AITarget> targets;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto s = std::make_shared<VX_Space>(nullptr, static_cast<int>(i), 0);
        s->actionThreat = keys[i].threat;
        s->positionCost = keys[i].cost;
        s->risk = keys[i].risk;
        targets.push_back(VX_AITarget::of(s.get()));
        squares.push_back(s);
    }
    auto order = [](const std::vector<VX_AITarget>& list) {
        std::vector<int> xs;
        for (const auto& t : list) xs.push_back(t.space->gX());
        return xs;
    };
    for (int group : {VX_AIAction::SUMMONING, VX_AIAction::REVIVE})
        EXPECT_EQ(order(HookAction(group).sortPrimaryTargets(targets)), (std::vector<int>{3, 2, 1, 0}))
            << group;
    // Square 0 has the least threat, cost and risk, and for this group it moves from last place to
    // first; the rest of the order is left open.
    EXPECT_EQ(order(HookAction(VX_AIAction::DEFENSIVE_POSITIONING).sortPrimaryTargets(targets)).front(), 0);
}

TEST(VX_ActionHooks, TiesAndUnsortedGroupsFallAtRandomThroughTheSeededSource) {
    std::vector<std::unique_ptr<FakeAIUnit>> owned;
    std::vector<VX_AITarget> targets;
    for (const char* n : {"a", "b", "c", "d"}) {
        auto u = std::make_unique<FakeAIUnit>();
        u->name = n;
        u->targetingPriority = std::string(n) == "d" ? 9 : 1;
        targets.push_back(VX_AITarget::of(u.get()));
        owned.push_back(std::move(u));
    }
    std::set<std::vector<std::string>> attackOrders;
    std::set<std::vector<std::string>> shuffledOrders;
    // Three tied units have 6 possible orders and four shuffled ones have 24, so 40 seeds giving
    // one and the same order would be next to impossible with a working draw.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        platform::Random::setSeed(seed);
        const auto sorted = names(HookAction(14).sortPrimaryTargets(targets));
        EXPECT_EQ(sorted.front(), "d");
        attackOrders.insert(sorted);
        // The sort above may have drawn numbers, so the seed is set again to give the shuffle a
        // known start.
        platform::Random::setSeed(seed);
        shuffledOrders.insert(names(HookAction(12).sortPrimaryTargets(targets)));
    }
    EXPECT_GT(attackOrders.size(), 1u);  // the three tied units do not keep one order
    EXPECT_GT(shuffledOrders.size(), 1u);
    // One seed, one order: every client that shares the seed agrees.
    platform::Random::setSeed(11);
    const auto first = names(HookAction(12).sortPrimaryTargets(targets));
    platform::Random::setSeed(11);
    EXPECT_EQ(names(HookAction(12).sortPrimaryTargets(targets)), first);
}

TEST(VX_ActionHooks, SecondaryTargetsAreAPermutation) {
    FakeAIUnit a, b, c;
    const std::vector<VX_AIUnit*> list = {&a, &b, &c};
    platform::Random::setSeed(3);
    auto out = HookAction(16).sortSecondaryTargets(list);
    EXPECT_EQ(std::set<VX_AIUnit*>(out.begin(), out.end()), std::set<VX_AIUnit*>(list.begin(), list.end()));
}

namespace {

std::shared_ptr<VX_PositionEval> position(int x, double threat, bool move, int cards, int common,
                                          int conflicts, double risk) {
    // A position is built from a bare pointer to its square, and the returned position outlives
    // this function. The static list keeps the squares alive until the program ends.
    static std::vector<std::shared_ptr<VX_Space>> squares;
    auto s = std::make_shared<VX_Space>(nullptr, x, 0);
    squares.push_back(s);
    auto p = std::make_shared<VX_PositionEval>(s.get());
    p->actionThreat = threat;
    p->requiresMove = move;
    p->cardCost = cards;
    p->commonGround = common;
    p->conflicts = conflicts;
    p->risk = risk;
    return p;
}

std::vector<int> xs(const VX_AIAction::Positions& list) {
    std::vector<int> out;
    for (const auto& p : list) out.push_back(p->space()->gX());
    return out;
}

}  // namespace

TEST(VX_ActionHooks, PositionsSortByTheCaseOfTheAction) {
    // x, threat, move, cards, common ground, conflicts, risk
    const VX_AIAction::Positions list = {
        position(0, 2, true, 0, 1, 0, 4),   // cost 1
        position(1, 5, true, 1, 0, 2, 1),   // cost 2
        position(2, 2, false, 0, 3, 1, 9),  // cost 0
        position(3, 2, false, 0, 0, 0, 2),  // cost 0
    };
    platform::Random::setSeed(5);
    // Acting on everything in reach: threat first, then the cheaper, then common ground.
    HookAction all(10);
    // A primary target count of 0 means all targets in reach. Position 1 leads with threat 5; the
    // others tie at 2, so cost puts 0 behind 2 and 3, and common ground, 3 against 0, puts 2
    // before 3.
    all.primaryTargetCount = 0;
    EXPECT_EQ(xs(all.sortPositions(list)), (std::vector<int>{1, 2, 3, 0}));
    // One target: common ground, then fewer conflicts, then cost, then risk.
    HookAction one(14);
    EXPECT_EQ(xs(one.sortPositions(list)), (std::vector<int>{2, 0, 3, 1}));
    // The attack spells' order: cost, then risk.
    EXPECT_EQ(xs(VX_AIAction::sortPositionsByCostFirst(list)), (std::vector<int>{3, 2, 0, 1}));
    // An attack spell takes the cost-first order instead of the one-target order: positions 3 and
    // 2 cost nothing and risk 2 beats 9, then comes 0 at cost 1 and last 1 at cost 2.
    struct Spell : HookAction {
        Spell() : HookAction(16) {}
        bool isAttackSpell() const override { return true; }
    } spell;
    EXPECT_EQ(xs(spell.sortPositions(list)), (std::vector<int>{3, 2, 0, 1}));
}

TEST(VX_ActionHooks, HealingAllInReachSortsByHealingNeedsOfThePositionsTargets) {
    FakeAIUnit hurt, fine;
    hurt.lifeLeft = 2;  // lost 4 at defense 11: needs 48
    VX_AIAction::Positions list = {position(0, 0, false, 0, 0, 0, 0), position(1, 0, true, 0, 0, 0, 0)};
    // Position 0 is the cheaper, as it needs no move, but its unit has lost no life. The need of
    // 48 puts position 1 first despite the move.
    list[0]->addTargetForThisPosition(VX_AITarget::of(&fine));
    list[1]->addTargetForThisPosition(VX_AITarget::of(&hurt));
    HookAction heal(VX_AIAction::HEALING);
    heal.primaryTargetCount = 0;
    EXPECT_EQ(xs(heal.sortPositions(list)), (std::vector<int>{1, 0}));
}

TEST(VX_ActionHooks, CandidatesSortByEnemyToAllyThreatThenRiskCostAndConflicts) {
    FakeAIUnit user;
    auto make = [&](double enemy, double ally, double risk) {
        auto p = position(0, 0, false, 0, 0, 0, risk);
        auto c = std::make_shared<VX_TargetWithPositionEval>(&user, nullptr, p);
        c->enemyActionThreat = enemy;
        c->allyActionThreat = ally;
        return c;
    };
    auto a = make(4, 2, 0);   // 2
    auto b = make(3, 0, 5);   // ally threat 0 counts as 1: 3
    auto c = make(3, -1, 1);  // 3, less risk than b
    platform::Random::setSeed(9);
    // The ratios are 4 / 2 = 2 for a and 3 / 1 = 3 for both b and c, since an ally threat of 0 or
    // below counts as 1. The risk of 1 puts c before b with its 5, and a comes last though it has
    // the greatest enemy threat.
    const auto out = HookAction(16).sortTargetWithPositionEvals({a, b, c});
    EXPECT_EQ(out, (VX_AIAction::Candidates{c, b, a}));
}

TEST(VX_ActionHooks, DispelMagicCountsAsHealingWhateverItsGroup) {
    VX_DispelMagic dispel;
    EXPECT_EQ(dispel.actionGroup(), VX_AIAction::CLEANSE);
    EXPECT_TRUE(dispel.isCleanseAction());
    EXPECT_TRUE(dispel.isHealingAction());
    // A plain action of the same group says no, so the yes above comes from the class and not from
    // its group.
    EXPECT_FALSE(HookAction(VX_AIAction::CLEANSE).isHealingAction());
}

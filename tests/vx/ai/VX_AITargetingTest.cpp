/*
 * Tests how an action's targets are gathered over the positions a unit can take. Three stored
 * positions and an action scripted per square go through getTargetingDataForAction, which returns
 * a record of potential targets, the positions each is reached from, secondary targets and engage
 * squares. Later tests flip static switches that leave unread parts out or change how lookups are
 * kept, and check that what is still read stays the same. Those switches are shared by the whole
 * program, so each such test saves the old value and sets it back at the end. The tactical
 * calculations and the lean probe variant are run against the same fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AITurnFakes.hpp"
#include "vx/ai/VX_AITargeting.hpp"
#include "vx/ai/VX_PositionEval.hpp"
#include "vx/ai/VX_TargetWithPositionEval.hpp"
#include "vx/ai/VX_TargetingData.hpp"
#include "vx/support/BoardFixtures.hpp"

namespace {

// A unit with three stored positions and an action scripted per square.
struct TargetingData : ::testing::Test {
    // Must stay declared before a, b and c, whose initialisers read it; members are initialised in
    // declaration order.
    std::shared_ptr<VX_Grid> grid = boardWithWalls({});
    FakeAIUnit me, friendUnit, foe;
    ScriptedAction action;
    VX_Space* a = grid->getSpace(2, 2);
    VX_Space* b = grid->getSpace(3, 2);
    VX_Space* c = grid->getSpace(4, 2);

    // Stores the positions in the order a, b, c, which the expected lists throughout rely on. The
    // user stands on a, and sameSide holds the Knight and the Cleric, so the Ogre is the only
    // enemy.
    void SetUp() override {
        me.name = "Knight";
        me.on = a;
        me.sameSide = {&me, &friendUnit};
        friendUnit.name = "Cleric";
        foe.name = "Ogre";
        foe.teamNo = 2;
        for (VX_Space* s : {a, b, c}) me.positionEvals.push_back(std::make_shared<VX_PositionEval>(s));
        action.name = "Strike";
        action.user = &me;
    }
    // Shortcut for the plain gathering: no log, no memo, and the remaining arguments at their
    // defaults.
    std::unique_ptr<VX_TargetingData> data(bool alliesOnly = false) {
        return VX_AITargeting::getTargetingDataForAction(action, false, alliesOnly);
    }
    static std::vector<VX_Space*> squaresOf(const VX_TargetingData::Positions& list) {
        std::vector<VX_Space*> out;
        for (const auto& p : list) out.push_back(p->space());
        return out;
    }
};

}  // namespace

TEST_F(TargetingData, AnActionOnEverythingInReachListsEveryPositionAsOneWithTargets) {
    // A count of 0 stands for an action that takes everything in reach. Only b reaches the foe
    // here, yet a and c are listed as squares with targets as well.
    action.targetCount = 0;
    action.reaches[b] = {VX_AITarget::of(&foe)};
    const auto d = data();
    EXPECT_EQ(d->spacesWithTargets, (std::vector<VX_Space*>{a, b, c}));
    EXPECT_EQ(d->potentialTargets, (std::vector<VX_AITarget>{VX_AITarget::of(&foe)}));
}

TEST_F(TargetingData, ATargetReachedFromThreePositionsHasThemInOrderAndOneCandidateEach) {
    action.secondary = true;
    action.secondaryCount = 0;
    // Scripted in the order c, a, b on purpose: the result must follow the order of the stored
    // positions, not that of the script.
    for (VX_Space* s : {c, a, b}) action.reaches[s] = {VX_AITarget::of(&foe)};
    action.secondaries[&foe] = {VX_AITarget::of(&friendUnit)};
    const auto d = data();
    ASSERT_EQ(d->positionsForTargets.size(), 1u);
    EXPECT_EQ(squaresOf(d->positionsForTargets[0]), (std::vector<VX_Space*>{a, b, c}));
    ASSERT_EQ(d->targetWithPositionEvals.size(), 3u);
    ASSERT_EQ(d->secondaryTargets.size(), 1u);
    // secondaryTargets is indexed first by target and then by position, so one target reached from
    // three squares gives one outer entry with three lists. The candidates are flat instead, one
    // for each pair of target and position.
    ASSERT_EQ(d->secondaryTargets[0].size(), 3u);
    for (const auto& list : d->secondaryTargets[0]) EXPECT_EQ(list, std::vector<VX_AIUnit*>{&friendUnit});
    EXPECT_EQ(d->targetWithPositionEvals[2]->positionEval->space(), c);
    EXPECT_EQ(d->targetWithPositionEvals[0]->secondaryTargets, std::vector<VX_AIUnit*>{&friendUnit});
}

// A gathering that leaves the engage squares out reads the secondary targets only as the
// threat and the choice do: by candidate for an action on every secondary target, by
// position for one that takes a count of them. Reading both, it gets both.
TEST_F(TargetingData, AGatheringThatReadsNoEngageSquaresKeepsTheSecondaryFormItsCountReads) {
    // The first three fields are the input and the last two say which form of the secondary
    // targets must be present. Only the first two cases drop a form: they are the ones with the
    // switch on and the engage squares not read.
    struct Case {
        int secondaryCount;
        bool engaged;
        bool leaveOut;
        bool candidates;
        bool byPosition;
    };
    const Case cases[] = {
        {0, false, true, true, false}, {1, false, true, false, true}, {0, true, true, true, true},
        {1, true, true, true, true},   {0, false, false, true, true}, {1, false, false, true, true},
    };
    action.secondary = true;
    for (VX_Space* s : {a, b}) action.reaches[s] = {VX_AITarget::of(&foe)};
    action.secondaries[&foe] = {VX_AITarget::of(&friendUnit)};
    // The switch is static and outlives the fixture, so its value is kept here and restored after
    // the loop.
    const bool was = VX_AITargeting::leaveOutUnreadCandidates;
    for (const Case& k : cases) {
        VX_AITargeting::leaveOutUnreadCandidates = k.leaveOut;
        action.secondaryCount = k.secondaryCount;
        const auto d =
            VX_AITargeting::getTargetingDataForAction(action, false, false, {}, "", nullptr, k.engaged);
        const std::string name = "count " + std::to_string(k.secondaryCount) + (k.engaged ? " engaged" : "") +
                                 (k.leaveOut ? " leaving out" : "");
        // The foe is reached from a and from b, which makes two candidates when they are kept.
        ASSERT_EQ(d->targetWithPositionEvals.size(), k.candidates ? 2u : 0u) << name;
        // A record without candidates has none to look at.
        for (const auto& c : d->targetWithPositionEvals)
            EXPECT_EQ(c->secondaryTargets, std::vector<VX_AIUnit*>{&friendUnit}) << name;
        // One outer entry for the single target; it holds two lists, one for each position.
        ASSERT_EQ(d->secondaryTargets.size(), k.byPosition ? 1u : 0u) << name;
        if (k.byPosition) {
            EXPECT_EQ(d->secondaryTargets[0], (std::vector<std::vector<VX_AIUnit*>>(2, {&friendUnit})))
                << name;
        }
        // The positions of the target are needed by either form and must not change with the
        // switch.
        EXPECT_EQ(squaresOf(d->positionsForTargets.at(0)), (std::vector<VX_Space*>{a, b})) << name;
    }
    VX_AITargeting::leaveOutUnreadCandidates = was;
}

TEST_F(TargetingData, WithoutSecondaryTargetingNoCandidatesAreMade) {
    action.reaches[a] = {VX_AITarget::of(&foe)};
    const auto d = data();
    EXPECT_TRUE(d->secondaryTargets.empty());
    EXPECT_TRUE(d->targetWithPositionEvals.empty());
}

TEST_F(TargetingData, AlliesOnlyKeepsAnEnemyInReachOutOfThePotentialTargets) {
    // The user itself counts as an ally. The filter applies to the potential targets only; the
    // position still lists both units it reaches.
    action.reaches[a] = {VX_AITarget::of(&foe), VX_AITarget::of(&me)};
    const auto d = data(true);
    EXPECT_EQ(d->potentialTargets, std::vector<VX_AITarget>{VX_AITarget::of(&me)});
    EXPECT_EQ(d->positionEvals[0]->targetsForThisPosition.size(), 2u);
}

TEST_F(TargetingData, TooFewTargetsGiveNoTargetsButTheExaminedSquaresStillCount) {
    // Two targets are needed and a reaches just one, so the position gives none at all, not a
    // partial list.
    action.targetCount = 2;
    action.reaches[a] = {VX_AITarget::of(&foe)};
    action.engages[a] = {b, c};
    action.engages[b] = {c, a};
    const auto d = data();
    EXPECT_TRUE(d->potentialTargets.empty());
    EXPECT_TRUE(d->spacesWithTargets.empty());
    EXPECT_TRUE(d->positionEvals[0]->targetsForThisPosition.empty());
    // Engage squares are merged in the order found without repeats: a adds b and c, then b offers
    // c again and adds only a.
    EXPECT_EQ(d->engageSpaces, (std::vector<VX_Space*>{b, c, a}));
}

TEST_F(TargetingData, TargetsNotWorthItAreReachedButNotPotential) {
    // Refuses the Ogre by name, and also a null unit, so it accepts only unit targets other than
    // the foe.
    struct Picky : ScriptedAction {
        bool makesSenseToUse(const VX_AIUnit* u) const override { return u && u->unitName() != "Ogre"; }
    } picky;
    picky.name = "Heal";
    picky.user = &me;
    picky.reaches[a] = {VX_AITarget::of(&foe), VX_AITarget::of(&friendUnit)};
    const auto d = VX_AITargeting::getTargetingDataForAction(picky, false);
    EXPECT_EQ(d->potentialTargets, std::vector<VX_AITarget>{VX_AITarget::of(&friendUnit)});
    // The refused Ogre remains among the targets of the position, because the sense check narrows
    // only the potential targets.
    EXPECT_EQ(d->positionEvals[0]->targetsForThisPosition.size(), 2u);
}

TEST_F(TargetingData, AnUnusableActionGivesAnEmptyRecordAndSaysWhy) {
    // A target is scripted in reach, so the empty record can come only from the action being
    // unusable.
    action.reason = "Defeated units cannot perform actions.";
    action.reaches[a] = {VX_AITarget::of(&foe)};
    std::vector<std::string> log;
    const auto d = VX_AITargeting::getTargetingDataForAction(
        action, false, false, [&](const std::string& l) { log.push_back(l); }, "Bot's Knight");
    EXPECT_TRUE(d->positionEvals.empty());
    EXPECT_TRUE(d->potentialTargets.empty());
    EXPECT_EQ(log,
              (std::vector<std::string>{"Get targeting data for Bot's Knight with action 'Strike'",
                                        "This action cannot be used because: Defeated units cannot perform "
                                        "actions."}));
}

TEST_F(TargetingData, AnActionThatDoesNotMoveIsJudgedFromTheUnitsSquareOnly) {
    // Refusing to move limits the gathering to the square the unit stands on, even though three
    // positions are stored.
    struct Still : ScriptedAction {
        bool makesSenseToMove() const override { return false; }
    } still;
    still.user = &me;
    // The foe can be reached from b only, so finding no target shows that b was never examined.
    still.reaches[b] = {VX_AITarget::of(&foe)};
    const auto d = VX_AITargeting::getTargetingDataForAction(still, false);
    EXPECT_EQ(squaresOf(d->positionEvals), std::vector<VX_Space*>{a});
    EXPECT_TRUE(d->potentialTargets.empty());
}

TEST_F(TargetingData, UnitTargetsLearnWhetherTheyAreTheUsersOwn) {
    action.reaches[a] = {VX_AITarget::of(&friendUnit), VX_AITarget::of(&foe)};
    // Set to the wrong value beforehand, so that the 0 expected below proves the calculation wrote
    // it.
    foe.isMine = 1;
    const auto d = data();
    VX_AITargeting::calculateUnitTargetTacticalData(*d);
    EXPECT_EQ(friendUnit.isMine, 1);
    EXPECT_EQ(foe.isMine, 0);
}

TEST_F(TargetingData, SquareTargetsGetTheirPlacementThreatCheapestCostAndRisk) {
    // Gives the two squares that reach the target different costs: b needs a move, which costs 1,
    // and c needs two cards. The target must take the lower one, and a, which does not reach it,
    // must not count although it costs nothing.
    me.positionEvals[1]->requiresMove = true;
    me.positionEvals[2]->cardCost = 2;
    VX_Space* target = grid->getSpace(5, 5);
    for (VX_Space* s : {b, c}) action.reaches[s] = {VX_AITarget::of(target)};
    const auto d = data();
    int simulated = 0;
    // Stands in for the placement simulation: the threat comes back through the reference and the
    // return value reports success. The counter shows that it runs once for the target, not once
    // for each position reaching it.
    VX_AITargeting::calculateSpaceTargetTacticalData(*d, [&](VX_AIAction&, VX_Space* s, double& threat) {
        ++simulated;
        threat = s == target ? 2.5 : 0;
        return true;
    });
    EXPECT_EQ(simulated, 1);
    EXPECT_EQ(target->actionThreat, 2.5);
    EXPECT_EQ(target->positionCost, 1);
    EXPECT_EQ(target->risk, 0);
}

// Square targets are told apart by their cells, a second square on a held cell (one of
// another board) and the units by the map: each is listed once, in the order found, with
// the positions it is reached from, both ways.
TEST_F(TargetingData, SquareTargetsAreListedOnceWithThePositionsTheyAreReachedFrom) {
    auto other = boardWithWalls({});
    VX_Space* near = grid->getSpace(5, 5);
    VX_Space* far = grid->getSpace(9, 1);
    // Same coordinates as near but another object on another board, so a lookup by cell alone
    // would merge the two.
    VX_Space* twin = other->getSpace(5, 5);
    // Targets are numbered by first sight: a gives near, foe and twin, then b adds far. The
    // repeats in b and c only add positions to entries already there, so near ends with a and b,
    // and far with b and c.
    action.reaches[a] = {VX_AITarget::of(near), VX_AITarget::of(&foe), VX_AITarget::of(twin)};
    action.reaches[b] = {VX_AITarget::of(twin), VX_AITarget::of(far), VX_AITarget::of(near)};
    action.reaches[c] = {VX_AITarget::of(far), VX_AITarget::of(&foe)};
    const bool was = VX_AITargeting::indexSquareTargets;
    // Both lookup methods must give the same order and the same positions; byCell is printed on
    // failure to tell which one differed.
    for (const bool byCell : {true, false}) {
        VX_AITargeting::indexSquareTargets = byCell;
        const auto d = data();
        EXPECT_EQ(d->potentialTargets,
                  (std::vector<VX_AITarget>{VX_AITarget::of(near), VX_AITarget::of(&foe),
                                            VX_AITarget::of(twin), VX_AITarget::of(far)}))
            << byCell;
        ASSERT_EQ(d->positionsForTargets.size(), 4u) << byCell;
        EXPECT_EQ(squaresOf(d->positionsForTargets[0]), (std::vector<VX_Space*>{a, b})) << byCell;
        EXPECT_EQ(squaresOf(d->positionsForTargets[1]), (std::vector<VX_Space*>{a, c})) << byCell;
        EXPECT_EQ(squaresOf(d->positionsForTargets[2]), (std::vector<VX_Space*>{a, b})) << byCell;
        EXPECT_EQ(squaresOf(d->positionsForTargets[3]), (std::vector<VX_Space*>{b, c})) << byCell;
    }
    VX_AITargeting::indexSquareTargets = was;
}

// An action on one target is chosen by its targets and the positions each is reached from:
// a gathering that leaves the engage squares out lists no targets on its positions, and the
// same positions for each target. Any other count, or a full gathering, keeps them.
TEST_F(TargetingData, AGatheringThatReadsNoEngageSquaresListsNoTargetsOnThePositionsOfAnActionOnOne) {
    // The last field says whether positions must list their targets. They are left out in one case
    // only: a count of 1, engage squares not read, and the switch on.
    struct Case {
        int count;
        bool engaged;
        bool leaveOut;
        bool listed;
    };
    const Case cases[] = {{1, false, true, false},
                          {1, true, true, true},
                          {1, false, false, true},
                          {2, false, true, true},
                          {0, false, true, true}};
    VX_Space* far = grid->getSpace(9, 1);
    action.reaches[a] = {VX_AITarget::of(&foe), VX_AITarget::of(far)};
    // far appears twice on purpose; the position must list it once, giving far and then foe.
    action.reaches[b] = {VX_AITarget::of(far), VX_AITarget::of(&foe), VX_AITarget::of(far)};
    action.reaches[c] = {VX_AITarget::of(far)};
    const bool was = VX_AITargeting::leaveOutPositionTargets;
    for (const Case& k : cases) {
        VX_AITargeting::leaveOutPositionTargets = k.leaveOut;
        action.targetCount = k.count;
        const auto d =
            VX_AITargeting::getTargetingDataForAction(action, false, false, {}, "", nullptr, k.engaged);
        const std::string name = "count " + std::to_string(k.count) + (k.engaged ? " engaged" : "") +
                                 (k.leaveOut ? " leaving out" : "");
        ASSERT_EQ(d->positionEvals.size(), 3u) << name;
        // Looks at b, whose own order (far, foe) differs from the overall order (foe, far), so a
        // list copied from the potential targets would be noticed.
        EXPECT_EQ(d->positionEvals[1]->targetsForThisPosition,
                  k.listed ? (std::vector<VX_AITarget>{VX_AITarget::of(far), VX_AITarget::of(&foe)})
                           : std::vector<VX_AITarget>{})
            << name;
        // The checks below compare positions per target for counts of 1 and 2; an action on
        // everything is covered only up to here.
        if (k.count == 0) continue;
        ASSERT_EQ(d->potentialTargets,
                  (std::vector<VX_AITarget>{VX_AITarget::of(&foe), VX_AITarget::of(far)}))
            << name;
        EXPECT_EQ(squaresOf(d->positionsForTargets.at(0)), (std::vector<VX_Space*>{a, b})) << name;
        // With a count of 2, c reaches just one target and so drops out of the positions for far.
        // With a count of 1 it stays.
        EXPECT_EQ(squaresOf(d->positionsForTargets.at(1)),
                  k.count == 1 ? (std::vector<VX_Space*>{a, b, c}) : (std::vector<VX_Space*>{a, b}))
            << name;
    }
    VX_AITargeting::leaveOutPositionTargets = was;
}

TEST(UnitTargetingType, AskedForThreatsOnlyAnActionThatPosesNoneDoesNotCount) {
    FakeAIUnit u;
    FakeAIAction heal, strike;
    heal.shortcut = "TS_LOS";
    strike.shortcut = "TS_Surrounding";
    strike.threatening = true;
    u.actions = {&heal, &strike};
    // The third argument asks for threatening actions only. The heal matches TS_LOS without it and
    // stops counting once it is set, while the strike passes either way.
    EXPECT_TRUE(VX_AITargeting::unitHasTargetingType(u, "TS_LOS"));
    EXPECT_FALSE(VX_AITargeting::unitHasTargetingType(u, "TS_LOS", true));
    EXPECT_TRUE(VX_AITargeting::unitHasTargetingType(u, "TS_Surrounding", true));
    EXPECT_FALSE(VX_AITargeting::unitHasTargetingType(u, "TS_Adjacent"));
}

// An enemy's reach probe gets only what the estimates ask of it: the same potential targets and
// engage squares, in the same order, from the same searches as the whole data, and the same
// thoughts.
TEST_F(TargetingData, AProbesReachListsWhatTheWholeDataListsInItsOrder) {
    // Combines the sense check and the refusal to move, with the latter switchable so that a
    // single type serves all the cases.
    struct Picky : ScriptedAction {
        bool still = false;
        bool makesSenseToUse(const VX_AIUnit* u) const override { return u && u->unitName() != "Ogre"; }
        bool makesSenseToMove() const override { return !still; }
    };
    FakeAIUnit imp;
    imp.name = "Imp";
    struct Case {
        const char* name;
        int targetCount;
        bool alliesOnly;
        bool still;
        bool unusable;
    };
    const Case cases[] = {{"one target each", 1, false, false, false},
                          {"two needed", 2, false, false, false},
                          {"allies only", 1, true, false, false},
                          {"from its square only", 1, false, true, false},
                          {"unusable", 1, false, false, true}};
    for (const Case& k : cases) {
        // Scripts both actions identically. They are separate objects because each records the
        // squares it was searched from, and those two records are compared below.
        auto script = [&](Picky& p) {
            p.name = "TS_LOS";
            p.user = &me;
            p.targetCount = k.targetCount;
            p.still = k.still;
            if (k.unusable) p.reason = "Defeated units cannot perform actions.";
            // The lists overlap and repeat across the squares, so both order and merging are
            // tested. With two targets needed, b falls short with only the imp.
            p.reaches[a] = {VX_AITarget::of(&foe), VX_AITarget::of(&imp), VX_AITarget::of(&friendUnit)};
            p.reaches[b] = {VX_AITarget::of(&imp)};
            p.reaches[c] = {VX_AITarget::of(&friendUnit), VX_AITarget::of(&me), VX_AITarget::of(&imp)};
            p.engages[a] = {b, c};
            p.engages[b] = {c, a, b};
            p.engages[c] = {a};
        };
        Picky whole, lean;
        script(whole);
        script(lean);
        std::vector<std::string> wholeLog, leanLog;
        const auto full = VX_AITargeting::getTargetingDataForAction(
            whole, false, k.alliesOnly, [&](const std::string& l) { wholeLog.push_back(l); }, "Bot's Knight");
        const auto reach = VX_AITargeting::getReachOfProbe(
            lean, k.alliesOnly, [&](const std::string& l) { leanLog.push_back(l); }, "Bot's Knight");
        EXPECT_EQ(reach->potentialTargets, full->potentialTargets) << k.name;
        EXPECT_EQ(reach->engageSpaces, full->engageSpaces) << k.name;
        // Equal references mean the lean version searched from the same squares in the same order,
        // so it saves on what it records and not on searches.
        EXPECT_EQ(lean.references, whole.references) << k.name;
        EXPECT_EQ(leanLog, wholeLog) << k.name;
        // The one intended difference: the probe's result carries no positions, so callers must
        // not look for them there.
        EXPECT_TRUE(reach->positionEvals.empty()) << k.name;
    }
}

// A search kept in the memo is taken from it, the square's own and no other square's (a
// square of another board on the same cell included), until the memo is cleared; kept in
// lists by cell or in maps alike.
TEST_F(TargetingData, AKeptSearchIsTakenForItsOwnSquareUntilTheMemoIsCleared) {
    // This board must outlive the searches, since the added position and the scripted maps keep
    // plain pointers to its square.
    const std::shared_ptr<VX_Grid> other = boardWithWalls({});
    VX_Space* twin = other->getSpace(a->gX(), a->gY());
    // A fourth position on the same cell as a. A memo keyed by cell alone would hand it the search
    // kept for a.
    me.positionEvals.push_back(std::make_shared<VX_PositionEval>(twin));
    action.reaches[a] = {VX_AITarget::of(&foe)};
    action.reaches[twin] = {VX_AITarget::of(&friendUnit)};
    action.engages[a] = {b};
    action.engages[twin] = {c};
    const bool was = VX_AITargeting::flatSearchMemo;
    for (const bool flat : {true, false}) {
        VX_AITargeting::flatSearchMemo = flat;
        // A new memo for each pass, so that nothing kept in one form can be found when the other
        // is tested.
        VX_AITargeting::SearchMemo memo;
        action.references.clear();
        auto search = [&] { return VX_AITargeting::getTargetingDataForAction(action, false, false, {}, "", &memo); };
        const auto first = search();
        // The first gathering fills the memo with one search for each of the four positions.
        EXPECT_EQ(action.references, (std::vector<VX_Space*>{a, b, c, twin})) << flat;
        // What a search would find now is not what was kept: the kept one is taken.
        action.reaches[a] = {VX_AITarget::of(&me)};
        const auto again = search();
        // Still four, so the second gathering ran no search, and the changed script for a has no
        // effect on its targets.
        EXPECT_EQ(action.references.size(), 4u) << flat;
        EXPECT_EQ(again->potentialTargets, first->potentialTargets) << flat;
        EXPECT_EQ(again->potentialTargets,
                  (std::vector<VX_AITarget>{VX_AITarget::of(&foe), VX_AITarget::of(&friendUnit)}))
            << flat;
        EXPECT_EQ(again->engageSpaces, (std::vector<VX_Space*>{b, c})) << flat;
        memo.clear();
        const auto cleared = search();
        // Clearing forces four more searches, 8 in all, and now the changed target of a shows up.
        EXPECT_EQ(action.references.size(), 8u) << flat;
        EXPECT_EQ(cleared->potentialTargets, (std::vector<VX_AITarget>{VX_AITarget::of(&me), VX_AITarget::of(&friendUnit)}))
            << flat;
        // Restores the script for the second pass, which expects the same first result.
        action.reaches[a] = {VX_AITarget::of(&foe)};
    }
    VX_AITargeting::flatSearchMemo = was;
}

// A gathering that never reads the engage squares leaves them out of its record and out of
// the memo, and its searches list none; a later gathering that reads them takes the kept
// targets and searches again for the squares alone. With the shortcuts off every record
// gathers them and every search lists them.
TEST_F(TargetingData, AGatheringThatReadsNoEngageSquaresLeavesThemOut) {
    action.reaches[a] = {VX_AITarget::of(&foe)};
    action.engages[a] = {b, c};
    action.engages[c] = {a};
    // Two switches act together here: one leaves the squares out of the record and the memo, the
    // other has the searches not list them. Both are saved and restored.
    const bool was = VX_AITargeting::skipUnreadEngageSquares;
    const bool wasUnlisted = VX_AITargeting::searchWithoutUnreadSquares;
    for (const bool skip : {true, false}) {
        VX_AITargeting::skipUnreadEngageSquares = skip;
        VX_AITargeting::searchWithoutUnreadSquares = skip;
        VX_AITargeting::SearchMemo memo;
        action.references.clear();
        action.unread.clear();
        // The last argument says the engage squares will not be read. With the switches off it
        // makes no difference and all three squares are gathered.
        const auto own = VX_AITargeting::getTargetingDataForAction(action, false, false, {}, "", &memo, false);
        EXPECT_EQ(own->engageSpaces, skip ? std::vector<VX_Space*>{} : (std::vector<VX_Space*>{b, c, a})) << skip;
        EXPECT_EQ(own->potentialTargets, (std::vector<VX_AITarget>{VX_AITarget::of(&foe)})) << skip;
        EXPECT_EQ(action.references, (std::vector<VX_Space*>{a, b, c})) << skip;
        // unread notes, for each search, whether it was told that the squares go unread: three
        // times true with the switches on, three times false without.
        EXPECT_EQ(action.unread, std::vector<bool>(3, skip)) << skip;
        // The mark is static, so it must be down again once the gathering ends; otherwise a later
        // search would leave its squares out as well.
        EXPECT_FALSE(VX_AIAction::engageSquaresUnread());
        // What the squares would be now is found again; the kept targets are taken.
        action.engages[a] = {c};
        action.reaches[a] = {};
        const auto full = VX_AITargeting::getTargetingDataForAction(action, false, false, {}, "", &memo, true);
        EXPECT_EQ(full->engageSpaces, skip ? (std::vector<VX_Space*>{c, a}) : (std::vector<VX_Space*>{b, c, a}))
            << skip;
        EXPECT_EQ(full->potentialTargets, (std::vector<VX_AITarget>{VX_AITarget::of(&foe)})) << skip;
        // With the switches on, the squares need a second round of three searches, 6 in all. With
        // them off the memo already holds everything and the count stays at 3.
        EXPECT_EQ(action.references.size(), skip ? 6u : 3u) << skip;
        // The first round ran with the squares marked unread and the second with them read, so the
        // flags change halfway.
        const std::vector<bool> unreadThenRead = {true, true, true, false, false, false};
        EXPECT_EQ(action.unread, skip ? unreadThenRead : std::vector<bool>(3, false)) << skip;
        action.engages[a] = {b, c};
        action.reaches[a] = {VX_AITarget::of(&foe)};
    }
    VX_AITargeting::skipUnreadEngageSquares = was;
    VX_AITargeting::searchWithoutUnreadSquares = wasUnlisted;
}

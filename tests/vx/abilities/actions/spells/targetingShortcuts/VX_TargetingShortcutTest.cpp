#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../../../../support/UnitBattle.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_SeekerMissile.hpp"
#include "vx/abilities/actions/spells/targetingShortcuts/VX_TS_8Spaces.hpp"
#include "vx/abilities/actions/spells/targetingShortcuts/VX_TS_Adjacent.hpp"
#include "vx/abilities/actions/spells/targetingShortcuts/VX_TS_LOS.hpp"
#include "vx/abilities/actions/spells/targetingShortcuts/VX_TS_Surrounding.hpp"
#include "vx/ai/VX_AITargeting.hpp"
#include "vx/gridObjects/VX_Space.hpp"

using namespace vxtest;

namespace {

using Square = std::pair<int, int>;
using Squares = std::set<Square>;

// Alice: Wizard (1) in the corner (0,0), Paladin (2) at (1,0), walled in by (0,1), (1,1),
// (2,1) and (3,0). Bob: Fighter Mage (3) at (12,10), Barbarian (4) at (6,5) under a wall at (6,3).
std::vector<Side> sides() {
    return {Side{"Alice", 0, {4, 0, 0}, {7, 1, 0}, {}}, Side{"Bob", 1, {1, 12, 10}, {5, 6, 5}, {}}};
}

const std::vector<Square> kWalls = {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {6, 3}};

// The sides' start squares as layoutFor writes them, with the walls.
std::string layoutWithWalls() {
    const auto s = sides();
    std::string out;
    for (int y = 0; y < VX_Grid::gridHeight; ++y)
        for (int x = 0; x < VX_Grid::gridWidth; ++x) {
            std::string cell =
                std::find(kWalls.begin(), kWalls.end(), Square{x, y}) != kWalls.end() ? "X" : "O";
            for (std::size_t i = 0; i < s.size(); ++i) {
                const std::string pos = std::to_string(i + 1);
                if (s[i].g1.x == x && s[i].g1.y == y) cell = pos + "0";
                if (s[i].mage.x == x && s[i].mage.y == y) cell = pos + "1";
            }
            out += cell;
        }
    return out;
}

class ProbeTest : public UnitBattleTest {
protected:
    void SetUp() override {
        UnitBattleTest::SetUp();
        auto& m = makeMain("Bob");
        FlatRecord rec = Utils::stringToObject(startText(sides()));
        rec.set("mL", layoutWithWalls());
        m.addToCommandQue(Utils::objectToString(rec));
        settle();
    }
    // Runs the probe silently from its unit's square.
    VX_AIAction& run(VX_AIAction* probe) {
        VX_AIUnit* user = probe->abilityUser();
        probe->aiSelectTargets(user->square());
        return *probe;
    }
    static Squares reached(const VX_AIAction& probe) {
        Squares out;
        for (VX_Space* s : probe.aiEngageSpaces()) out.insert({s->gX(), s->gY()});
        return out;
    }
    static std::set<VX_AIUnit*> found(const VX_AIAction& probe) {
        std::set<VX_AIUnit*> out;
        for (const VX_AITarget& t : probe.aiFoundTargets())
            if (t.unit) out.insert(t.unit);
        return out;
    }
    static Squares around(int x, int y, bool diagonals) {
        Squares out = {{x, y}, {x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        if (diagonals)
            for (int dx : {-1, 1})
                for (int dy : {-1, 1}) out.insert({x + dx, y + dy});
        return out;
    }
};

}  // namespace

TEST_F(ProbeTest, NearProbesReachTheNeighboursAndTheUnitsOwnSquare) {
    VX_Unit& barbarian = unit(4);
    EXPECT_EQ(reached(run(barbarian.TS_Adjacent.get())), around(6, 5, false));
    EXPECT_EQ(reached(run(barbarian.TS_Surrounding.get())), around(6, 5, true));
    // The unit itself is among the targets of its own probe.
    EXPECT_EQ(found(*barbarian.TS_Adjacent), (std::set<VX_AIUnit*>{&barbarian}));
    // In the walled corner only the open neighbour counts.
    VX_Unit& wizard = unit(1);
    EXPECT_EQ(reached(run(wizard.TS_Adjacent.get())), (Squares{{0, 0}, {1, 0}}));
    EXPECT_EQ(found(*wizard.TS_Adjacent), (std::set<VX_AIUnit*>{&wizard, &unit(2)}));
}

TEST_F(ProbeTest, EightSpacesPassesPiecesButNotWalls) {
    VX_Unit& wizard = unit(1);
    // Through the Paladin to (2,0); the walls close the corner.
    EXPECT_EQ(reached(run(wizard.TS_8Spaces.get())), (Squares{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(found(*wizard.TS_8Spaces), (std::set<VX_AIUnit*>{&wizard, &unit(2)}));
    // On open ground: every square within 8 orthogonal steps.
    const Squares open = reached(run(unit(3).TS_8Spaces.get()));
    Squares expected;
    for (int x = 0; x < VX_Grid::gridWidth; ++x)
        for (int y = 0; y < VX_Grid::gridHeight; ++y)
            if (std::abs(x - 12) + std::abs(y - 10) <= 8) expected.insert({x, y});
    EXPECT_EQ(open, expected);
    EXPECT_EQ(found(*unit(3).TS_8Spaces), (std::set<VX_AIUnit*>{&unit(3)}));
}

TEST_F(ProbeTest, LineOfSightStopsAtWalls) {
    VX_Unit& barbarian = unit(4);
    const Squares seen = reached(run(barbarian.TS_LOS.get()));
    EXPECT_TRUE(seen.count({6, 5}));  // its own square
    EXPECT_TRUE(seen.count({6, 4}));
    EXPECT_TRUE(seen.count({0, 5}));
    EXPECT_TRUE(seen.count({12, 10}));
    EXPECT_FALSE(seen.count({6, 2}));  // behind the wall
    EXPECT_FALSE(seen.count({6, 0}));
    EXPECT_TRUE(found(*barbarian.TS_LOS).count(&unit(3)));
}

TEST_F(ProbeTest, ASilentRunMarksNothingAndLeavesTheReferenceAlone) {
    VX_Unit& barbarian = unit(4);
    VX_Space* far = engine().grid->getSpace(10, 1);
    const bool litBefore = far->isMarked;
    barbarian.TS_Adjacent->aiSelectTargets(far);
    EXPECT_EQ(reached(*barbarian.TS_Adjacent), around(10, 1, false));
    // The unit counts as standing on the square it is probed from.
    EXPECT_EQ(found(*barbarian.TS_Adjacent), (std::set<VX_AIUnit*>{&barbarian}));
    EXPECT_EQ(far->isMarked, litBefore);
    // The next run without a square measures from the unit again.
    barbarian.TS_Adjacent->selectTargets(false, false, true);
    EXPECT_EQ(reached(*barbarian.TS_Adjacent), around(6, 5, false));
}

// With the probe-reach memo open, a probe searched from a square that another unit's probe
// of the same reach was searched from answers what the board search answers, squares and
// targets in the same order (the unit's own square and the reference square included); a
// wall risen between two scopes is seen by the next one. Read in place, a kept search gives
// the same squares and targets and leaves the probe holding its last search.
TEST_F(ProbeTest, SharedReachAnswersAsTheBoardSearch) {
    using Answer = std::pair<std::vector<VX_Space*>, std::vector<VX_AITarget>>;
    VX_Grid& grid = *engine().grid;
    const std::vector<VX_Unit*> units = {&unit(4), &unit(1), &unit(2), &unit(3)};
    // The Barbarian's and the Paladin's squares, open ground, the walled corner, the far corner.
    const std::vector<Square> from = {{6, 5}, {1, 0}, {5, 7}, {0, 0}, {12, 10}, {8, 5}};
    auto probes = [](VX_Unit& u) {
        return std::vector<VX_AIAction*>{u.TS_LOS.get(), u.TS_Surrounding.get(), u.TS_Adjacent.get(),
                                         u.TS_8Spaces.get()};
    };
    auto look = [&](VX_AIAction* probe, const Square& s) {
        probe->aiSelectTargets(grid.getSpace(s.first, s.second));
        return Answer{probe->aiEngageSpaces(), probe->aiFoundTargets()};
    };
    auto searched = [&] {
        std::vector<Answer> out;
        for (VX_Unit* u : units)
            for (VX_AIAction* p : probes(*u))
                for (const Square& s : from) out.push_back(look(p, s));
        return out;
    };
    std::vector<VX_AITarget> known;
    const std::vector<VX_Space*>* knownReach = nullptr;
    auto readInPlace = [&](VX_AIAction* probe, const Square& s) {
        return probe->aiKnownProbeReach(grid.getSpace(s.first, s.second), known, knownReach);
    };
    int readKept = 0;
    auto compare = [&](VX_AIAction::ProbeReachMemo& memo, const std::vector<Answer>& expected) {
        const VX_AIAction::ProbeReachScope scope(memo);
        std::size_t i = 0;
        for (VX_Unit* u : units)
            for (VX_AIAction* p : probes(*u))
                for (std::size_t j = 0; j < from.size(); ++j) {
                    const Answer got = look(p, from[j]);
                    EXPECT_EQ(got.first, expected[i].first) << u->unitName() << " " << p->targetingShortcut();
                    EXPECT_EQ(got.second, expected[i].second) << u->unitName() << " " << p->targetingShortcut();
                    // The square searched before this one is kept now.
                    if (j > 0) {
                        ASSERT_TRUE(readInPlace(p, from[j - 1])) << u->unitName() << " " << p->targetingShortcut();
                        ++readKept;
                        EXPECT_EQ(*knownReach, expected[i - 1].first) << u->unitName() << " " << p->targetingShortcut();
                        EXPECT_EQ(known, expected[i - 1].second) << u->unitName() << " " << p->targetingShortcut();
                        EXPECT_EQ(p->aiEngageSpaces(), got.first) << u->unitName() << " " << p->targetingShortcut();
                        EXPECT_EQ(p->aiFoundTargets(), got.second) << u->unitName() << " " << p->targetingShortcut();
                    }
                    ++i;
                }
    };

    VX_AIAction::ProbeReachMemo memo;
    // Nothing is kept outside a scope, nor in a memo that has searched nothing yet.
    EXPECT_FALSE(readInPlace(units[0]->TS_LOS.get(), from[0]));
    {
        const VX_AIAction::ProbeReachScope scope(memo);
        EXPECT_FALSE(readInPlace(units[0]->TS_LOS.get(), from[0]));
    }
    compare(memo, searched());
    EXPECT_EQ(memo.reached.size(), from.size() * 4);
    EXPECT_GT(readKept, 0);

    grid.getSpace(7, 5)->isWallBlock = true;
    const std::vector<Answer> walled = searched();
    compare(memo, walled);
    // The risen wall blocks the Barbarian's reach to the east.
    const auto& east = walled[0].first;
    EXPECT_EQ(std::count(east.begin(), east.end(), grid.getSpace(7, 5)), 0);
    grid.getSpace(7, 5)->isWallBlock = false;
}

// Seeker Missile searches as the eight-spaces probe does: with the memo open its searches,
// those whose squares nobody reads too, keep the whole reach for the probes, and it takes
// what a probe reached, the same targets in the same order as the board search.
TEST_F(ProbeTest, SeekerMissileSharesTheEightSpacesReach) {
    using Answer = std::pair<std::vector<VX_Space*>, std::vector<VX_AITarget>>;
    VX_Grid& grid = *engine().grid;
    VX_Unit& barbarian = unit(4);
    barbarian.appendAbility(std::make_shared<VX_UnitAction>(barbarian, std::make_shared<VX_SeekerMissile>()));
    VX_TargetingAction* seeker = barbarian.getActionAt(barbarian.numAbilities() - 1);
    ASSERT_NE(seeker, nullptr);
    VX_AIAction* probe = unit(1).TS_8Spaces.get();
    const std::vector<Square> from = {{6, 5}, {1, 0}, {5, 7}, {0, 0}, {12, 10}, {8, 5}};
    auto look = [&](VX_AIAction& a, const Square& s) {
        a.aiSelectTargets(grid.getSpace(s.first, s.second));
        return Answer{a.aiEngageSpaces(), a.aiFoundTargets()};
    };
    std::vector<Answer> board;
    std::vector<std::vector<VX_Space*>> probeReach;
    for (const Square& s : from) {
        board.push_back(look(*seeker, s));
        probeReach.push_back(look(*probe, s).first);
        EXPECT_EQ(board.back().first, probeReach.back());
    }
    // Nothing kept for the layout by earlier battles: the memo holds what Seeker Missile searched.
    const bool keptPerLayout = VX_AITargeting::keepProbeReachPerLayout;
    VX_AITargeting::keepProbeReachPerLayout = false;
    VX_AIAction::ProbeReachMemo memo;
    const VX_AIAction::ProbeReachScope scope(memo);
    for (std::size_t i = 0; i < from.size(); ++i) {
        const VX_AIAction::UnreadEngageSquares unread;
        EXPECT_EQ(look(*seeker, from[i]).second, board[i].second) << i;
    }
    std::vector<VX_AITarget> known;
    const std::vector<VX_Space*>* knownReach = nullptr;
    for (std::size_t i = 0; i < from.size(); ++i) {
        ASSERT_TRUE(probe->aiKnownProbeReach(grid.getSpace(from[i].first, from[i].second), known, knownReach))
            << i;
        EXPECT_EQ(*knownReach, probeReach[i]) << i;
        EXPECT_EQ(look(*seeker, from[i]), board[i]) << i;
    }
    EXPECT_EQ(memo.reached.size(), from.size());
    VX_AITargeting::keepProbeReachPerLayout = keptPerLayout;
}

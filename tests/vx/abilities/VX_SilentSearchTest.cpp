#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/UnitBattle.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_LightningBolt.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_SeekerMissile.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_Barricade.hpp"
#include "vx/gridObjects/VX_Space.hpp"

using namespace vxtest;

namespace {

// Bob's Sorceress (4) at (1,5) and Bard (5) at (5,4); Alice's Wizard (1) at (7,5), Paladin
// (2) at (6,5) and Warrior (3) at (10,8), on an open board.
std::vector<Side> sides() {
    return {Side{"Alice", 0, {4, 7, 5}, {7, 6, 5}, {12, 10, 8}}, Side{"Bob", 1, {2, 1, 5}, {6, 5, 4}, {}}};
}

struct Found {
    std::vector<VX_AITarget> targets;
    std::vector<VX_Space*> engaged;
    bool operator==(const Found&) const = default;
};

class SilentSearch : public UnitBattleTest {
protected:
    VX_TargetingAction* give(VX_Unit& u, const std::shared_ptr<VX_TargetingAction>& spell) {
        u.appendAbility(std::make_shared<VX_UnitAction>(u, spell));
        return u.getActionAt(u.numAbilities() - 1);
    }
    static Found search(VX_TargetingAction& a, VX_Space* from) {
        a.aiSelectTargets(from);
        return {a.aiFoundTargets(), a.aiEngagedInPlace()};
    }
};

}  // namespace

// A silent search whose engage squares nobody reads finds the same targets, in the same
// order, without listing the squares; outside the scope, and for a secondary search, they
// are listed again. A blow, sight, a straight line and a search for squares alike.
TEST_F(SilentSearch, ASearchWhoseEngageSquaresAreUnreadFindsTheSameWithoutListingThem) {
    start(sides());
    VX_Unit& bard = unit(5);
    const std::vector<VX_TargetingAction*> actions = {bard.getActionAt(1),
                                                      give(bard, std::make_shared<VX_SeekerMissile>()),
                                                      give(bard, std::make_shared<VX_LightningBolt>()),
                                                      give(bard, std::make_shared<VX_Barricade>())};
    bool someListed = false;
    for (VX_TargetingAction* a : actions) {
        ASSERT_NE(a, nullptr);
        for (const auto& [fx, fy] : std::vector<std::pair<int, int>>{{5, 4}, {6, 4}, {2, 2}, {11, 9}}) {
            VX_Space* from = engine().grid->getSpace(fx, fy);
            const std::string where = a->abilityName() + " from " + std::to_string(fx) + "," + std::to_string(fy);
            const Found listed = search(*a, from);
            someListed = someListed || !listed.engaged.empty();
            Found unlisted;
            {
                const VX_AIAction::UnreadEngageSquares unread;
                unlisted = search(*a, from);
            }
            EXPECT_EQ(unlisted.targets, listed.targets) << where;
            EXPECT_TRUE(unlisted.engaged.empty()) << where;
            EXPECT_EQ(search(*a, from), listed) << where << ", outside the scope";
        }
    }
    EXPECT_TRUE(someListed);
    // The bolt's line to the Paladin is a secondary search: it lists its squares all the same.
    VX_TargetingAction* bolt = actions[2];
    const VX_AITarget paladin = VX_AITarget::of(&unit(2));
    bolt->aiSelectTargets(engine().grid->getSpace(2, 2), true, {paladin});
    const std::vector<VX_AITarget> line = bolt->aiFoundTargets();
    {
        const VX_AIAction::UnreadEngageSquares unread;
        bolt->aiSelectTargets(engine().grid->getSpace(2, 2), true, {paladin});
        EXPECT_EQ(bolt->aiFoundTargets(), line);
    }
}

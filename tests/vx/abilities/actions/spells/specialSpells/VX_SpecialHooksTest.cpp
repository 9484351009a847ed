/*
 * Checks the hooks a computer player uses to choose among the special and wall spells: group,
 * reach probe, whether a use makes sense, estimated damage and the order of targets. Most tests
 * build a spell, give it a user from a running battle and question it directly without casting it.
 * They change life, hand size or the risk of a square and look at how the answer follows. The last
 * test starts its own battle with Alice as a computer player and a planner whose phase the test
 * sets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../wallSpells/SpellBattle.hpp"
#include "platform/core/Random.hpp"
#include "vx/VX_AI_Player.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Charge.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Eviscerate.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Flash.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_MindControl.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Sacrifice.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Scribe.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Teleport.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_Barricade.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_Gateway.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_Imprison.hpp"
#include "vx/services/VX_AIServices.hpp"

using namespace vxtest;

namespace {

// Alice: Wizard (1) at (1,0), Barbarian (2) at (6,5). Bob: Summoner (3) at (10,5),
// Psionist (4) at (9,5), Samurai (5) at (7,6).
std::vector<Side> casterSides() {
    return {Side{"Alice", 0, {4, 1, 0}, {5, 6, 5}, {}}, Side{"Bob", 1, {3, 10, 5}, {8, 9, 5}, {10, 7, 6}}};
}

// Starts the same battle before each test, since a spell needs a unit of a running battle as its
// user.
class SpecialHooksTest : public SpellBattleTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because starting a battle builds on it.
        SpellBattleTest::SetUp();
        start(casterSides());
    }
    // A spell of the class whose user is the unit.
    template <class S>
    std::shared_ptr<S> spellOf(int unitId) {
        auto s = std::make_shared<S>();
        s->assignUser(&unit(unitId));
        // The fixture keeps a second reference, so the spell lives on when the pointer held by the
        // test goes away. This matters where a spell is built and used within a single expression.
        spells_.push_back(s);
        return s;
    }
};

}  // namespace

// A spell with its user already assigned, together with the group and reach probe expected of it.
struct GroupRow {
    std::shared_ptr<VX_TargetingAction> action;
    int group;
    const char* shortcut;
};

TEST_F(SpecialHooksTest, GroupsAndReachProbes) {
    // The rows are built inside the test because the spells need units, which exist only after the
    // set-up. Flash and Charge probe within eight spaces, Eviscerate probes the surrounding
    // squares, and the other spells use line of sight.
    const GroupRow rows[] = {
        {spellOf<VX_Imprison>(3), VX_AIAction::DISRUPTION, VX_AIAction::TS_LOS},
        {spellOf<VX_Gateway>(3), VX_AIAction::MANIPULATION, VX_AIAction::TS_LOS},
        {spellOf<VX_Barricade>(3), VX_AIAction::DEFENSIVE_POSITIONING, VX_AIAction::TS_LOS},
        {spellOf<VX_Teleport>(3), VX_AIAction::OFFENSIVE_POSITIONING, VX_AIAction::TS_LOS},
        {spellOf<VX_Scribe>(3), VX_AIAction::SCRYING, VX_AIAction::TS_LOS},
        {spellOf<VX_Sacrifice>(3), VX_AIAction::SACRIFICE, VX_AIAction::TS_LOS},
        {spellOf<VX_Flash>(3), VX_AIAction::OFFENSIVE_POSITIONING, VX_AIAction::TS_8SPACES},
        {spellOf<VX_MindControl>(4), VX_AIAction::MANIPULATION, VX_AIAction::TS_LOS},
        {spellOf<VX_Charge>(2), VX_AIAction::OFFENSIVE_POSITIONING, VX_AIAction::TS_8SPACES},
        {spellOf<VX_Eviscerate>(5), VX_AIAction::GUARANTEED_DAMAGE, VX_AIAction::TS_SURROUNDING},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action->abilityName());
        EXPECT_EQ(row.action->actionGroup(), row.group);
        EXPECT_EQ(row.action->targetingShortcut(), row.shortcut);
    }
}

// One question to a spell: whether using it on the unit with this id makes sense.
struct SenseRow {
    std::shared_ptr<VX_TargetingAction> action;
    int targetId;
    bool makesSense;
};

TEST_F(SpecialHooksTest, WhenTheActionsMakeSense) {
    const SenseRow rows[] = {
        {spellOf<VX_Imprison>(3), 2, true},     // an enemy
        {spellOf<VX_Imprison>(3), 4, false},    // an ally
        {spellOf<VX_Eviscerate>(5), 2, true},   // an enemy
        {spellOf<VX_Eviscerate>(5), 5, false},  // itself
        {spellOf<VX_Gateway>(3), 2, true},      // the default
        {spellOf<VX_MindControl>(4), 2, true},  // the default
    };
    for (const auto& row : rows) {
        // The same spell appears in more than one row, so the trace adds the target's id to tell a
        // failing row apart.
        SCOPED_TRACE(row.action->abilityName() + " on " + std::to_string(row.targetId));
        EXPECT_EQ(row.action->makesSenseToUse(&unit(row.targetId)), row.makesSense);
    }
    // Imprison is worth more against a dearer unit: one worth 9 points would give 1 + 9 / 6 = 2.5.
    // Eviscerate is estimated at a flat 1, the life it takes.
    EXPECT_DOUBLE_EQ(spellOf<VX_Imprison>(3)->getEstDamage(unit(2)), 1 + unit(2).pointValue() / 6);
    EXPECT_DOUBLE_EQ(spellOf<VX_Eviscerate>(5)->getEstDamage(unit(2)), 1);
}

TEST_F(SpecialHooksTest, ScribeMakesSenseWhileTheHandHasRoom) {
    // The hand is first filled to the limit, where a further draw is pointless. Freeing one place
    // is already enough for a yes, although the spell can draw two cards. No target is passed,
    // because the answer rests on the hand alone.
    auto scribe = spellOf<VX_Scribe>(3);
    VX_Player& bob = player(1);
    while (bob.cardCount() < VX_SpellDeck::maxHandSize) engine().spellDeck()->takeTopCard(bob);
    EXPECT_FALSE(scribe->makesSenseToUse(nullptr));
    auto card = bob.spellHand().getSpellAt(0);
    bob.spellHand().removeSpell(card);
    engine().spellDeck()->discardSpell(card);
    EXPECT_TRUE(scribe->makesSenseToUse(nullptr));
}

TEST_F(SpecialHooksTest, SacrificeWaitsForTwoLostLifeAndTakesTheCheapestFirst) {
    auto sacrifice = spellOf<VX_Sacrifice>(3);
    // The Summoner has 6 life, so 5 means one lost and the hook still says no. At 4 two are lost,
    // and the answer turns to yes.
    unit(3).setLifeRemaining(5);
    EXPECT_FALSE(sacrifice->makesSenseToUse(nullptr));
    unit(3).setLifeRemaining(4);
    EXPECT_TRUE(sacrifice->makesSenseToUse(nullptr));
    // Summoner 9 points; Psionist and Samurai 3.5 each, the Samurai with less life.
    unit(4).setLifeRemaining(6);
    unit(5).setLifeRemaining(2);
    // The Psionist and the Samurai cost the same, and less life must decide between them. Several
    // seeds are tried so that a tie broken at random would not pass by luck.
    for (int seed = 1; seed <= 5; ++seed) {
        platform::Random::setSeed(static_cast<std::uint64_t>(seed));
        // The dearest unit is handed over first, so returning the list in its given order would
        // fail.
        const auto sorted = sacrifice->sortPrimaryTargets(
            {VX_AITarget::of(&unit(3)), VX_AITarget::of(&unit(4)), VX_AITarget::of(&unit(5))});
        ASSERT_EQ(sorted.size(), 3u);
        EXPECT_EQ(sorted[0].unit, &unit(5));
        EXPECT_EQ(sorted[1].unit, &unit(4));
        EXPECT_EQ(sorted[2].unit, &unit(3));
    }
}

TEST_F(SpecialHooksTest, TeleportTakesTheSafestSquaresFirst) {
    auto teleport = spellOf<VX_Teleport>(3);
    // The risks are set by hand and passed in the order 5, 1, 3. Sorted from low to high they give
    // (2,2), (3,3) and (1,1).
    square(1, 1).risk = 5;
    square(2, 2).risk = 1;
    square(3, 3).risk = 3;
    const auto sorted = teleport->sortPrimaryTargets(
        {VX_AITarget::of(&square(1, 1)), VX_AITarget::of(&square(2, 2)), VX_AITarget::of(&square(3, 3))});
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].space, &square(2, 2));
    EXPECT_EQ(sorted[1].space, &square(3, 3));
    EXPECT_EQ(sorted[2].space, &square(1, 1));
}

namespace {

// A planner that only names the phase it is in.
class PhaseBrain : public VX_AIBrain {
public:
    // Static, so a test can change the phase without access to the planner object that the player
    // created for itself.
    static inline std::string phase = "start";
    std::string activePhase() const override { return phase; }
};

// Installs the phase planner for one test; the default planner comes back afterwards.
struct PhaseBrainInstalled {
    PhaseBrainInstalled() {
        VX_AI_Player::setBrainFactory([] { return std::make_unique<PhaseBrain>(); });
    }
    ~PhaseBrainInstalled() { VX_AI_Player::setBrainFactory(nullptr); }
};

}  // namespace

// A planning phase, the unit asked about and the answer expected in that phase.
struct PhaseRow {
    const char* phase;
    int targetId;
    bool makesSense;
};

// Alice is a computer player: Wizard (1), Barbarian (2); Bob's Summoner (3).
TEST_F(SpellBattleTest, ImprisonForAComputerPlayerFollowsItsPlanningPhase) {
    PhaseBrainInstalled planner;
    std::string text = startText(casterSides());
    // Alice's entry in the start text is switched from human to computer by exchanging its 12
    // characters for 12 others. If the text were not found the replacement would have no valid
    // position, so the test stops first.
    const auto at = text.find("n:Alice;iB:0");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 12, "n:Alice;iB:1");
    auto& m = makeMain("Bob");
    m.addToCommandQue(text);
    settle();
    ASSERT_NE(dynamic_cast<VX_AI_Player*>(&player(0)), nullptr);
    auto imprison = std::make_shared<VX_Imprison>();
    imprison->assignUser(&unit(1));
    // While engaging enemies, Imprison suits an enemy but not an ally. While protecting the mage
    // it suits the mage itself, here also the caster, and neither the Barbarian nor the enemy. In
    // the healing phase even an enemy is refused.
    const PhaseRow rows[] = {
        {"engageEnemies", 3, true}, {"engageEnemies", 2, false}, {"protectMage", 1, true},
        {"protectMage", 2, false},  {"protectMage", 3, false},   {"healUnits", 3, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.phase) + " " + std::to_string(row.targetId));
        PhaseBrain::phase = row.phase;
        EXPECT_EQ(imprison->makesSenseToUse(&unit(row.targetId)), row.makesSense);
    }
    // The spell points to a unit of this battle as its user, so it is released before the battle
    // ends.
    imprison.reset();
    endBattle();
}

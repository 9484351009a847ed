/*
 * Plays a small two-sided battle and checks what a change of life or state does to a unit, its
 * tint, the battle log and its player. A test calls start and settle before it touches a unit,
 * then changes that unit directly. The log tests note the log's size first and read just the lines
 * added after it.
 */
#include <gtest/gtest.h>

#include "../../support/UnitBattle.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Immobilize.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Stun.hpp"

using namespace vxtest;

namespace {

// Alice: Wizard (1) at (1,5), Barbarian (2) at (3,5). Bob: Fighter Mage (3) at (10,5),
// Paladin (4) at (8,5). Bob moves first.
const std::vector<Side> kSides = {Side{"Alice", 0, {4, 1, 5}, {5, 3, 5}, {}}, Side{"Bob", 1, {1, 10, 5}, {7, 8, 5}, {}}};
const std::string kAlice = "<font color='#990000'><b>Alice's </b>";

class UnitLifeTest : public UnitBattleTest {};

TEST_F(UnitLifeTest, LifeChangesAreLoggedAsAsked) {
    start(kSides);
    settle();
    const std::string barbarian = kAlice + "<u><a href='event:u2'>Barbarian</a></u></font>";
    struct Case {
        int lifeBefore;
        int lifeAfterAsked;
        int lifeAfter;
        const char* line;
        bool defeated;
    };
    // The log and the damage count use the life asked for, not the life reached: 2 to -3 ends at 0
    // but logs a loss of 5, and 7 to 10 stays at 7 but logs 3 recovered. One unit serves all rows,
    // so the defeating row comes last.
    const Case cases[] = {
        {7, 5, 5, " loses 2 life<br>", false},
        {7, 10, 7, " recovers 3 life<br>", false},  // the maximum holds
        {2, -3, 0, " loses 5 life<br>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto& u = unit(2);
        // Setting the start life may log and count too, so both readings are taken after it.
        u.setLifeRemaining(c.lifeBefore);
        const auto taken = u.counters.damageTaken;
        const auto before = logEntries().size();
        u.setLifeRemaining(c.lifeAfterAsked);
        const auto lines = logSince(before);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), barbarian + c.line);
        EXPECT_EQ(u.lifeRemaining(), c.lifeAfter);
        EXPECT_EQ(u.isDefeated(), c.defeated);
        if (c.lifeAfterAsked < c.lifeBefore) {
            EXPECT_EQ(u.counters.damageTaken, taken + c.lifeBefore - c.lifeAfterAsked);
        }
    }
}

TEST_F(UnitLifeTest, TheTintFollowsTheStrongestState) {
    start(kSides);
    settle();
    auto& u = unit(4);
    EXPECT_EQ(u.tintAlpha, 0);
    std::make_shared<VX_Immobilize>()->immobilize(u);
    EXPECT_EQ(u.tintColor, 0x990099u);
    EXPECT_EQ(u.tintAlpha, 0.5);
    // The stun's colour covers the immobilized one, which must survive underneath to return at
    // line's end of the stun.
    std::make_shared<VX_Stun>()->stun(u);
    EXPECT_EQ(u.tintColor, 0x000099u);
    u.removeEffectByName("Stunned");
    EXPECT_EQ(u.tintColor, 0x990099u) << "the stun ends: the immobilized tint again";
    // Defeat outranks the immobilize, which nothing here has removed.
    u.setLifeRemaining(0);
    EXPECT_EQ(u.tintColor, 0x000000u);
    EXPECT_EQ(u.tintAlpha, 0.5);
}

TEST_F(UnitLifeTest, UnderObjectiveTwoTheThaumarchsFallIsAnAssassination) {
    // Objective 1 is the control: the same fall logs only the defeat.
    for (int objective : {1, 2}) {
        SCOPED_TRACE(objective);
        start(kSides, false, objective);
        settle();
        const auto before = logEntries().size();
        unit(1).setLifeRemaining(0);
        const auto lines = logSince(before);
        const std::string defeated = kAlice + "<u><a href='event:u1'>Wizard</a></u></font> is defeated!<br>";
        const std::string assassinated = "<font color='#990000'><b>Alice's</b></font> Mage has been assassinated!<br>";
        const auto at = std::find(lines.begin(), lines.end(), defeated);
        ASSERT_NE(at, lines.end());
        // The search starts at the defeat line, so an assassination logged before it would not
        // count.
        const bool logged = std::find(at, lines.end(), assassinated) != lines.end();
        EXPECT_EQ(logged, objective == 2);
        EXPECT_EQ(player(0).isEliminated(), objective == 2) << "the Barbarian still stands";
    }
}

}  // namespace

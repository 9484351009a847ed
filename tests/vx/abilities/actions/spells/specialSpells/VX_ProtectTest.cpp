/*
 * Tests the Warrior's Protect, which lends a neighbouring ally 4 defense and costs the Warrior 4
 * until Bob's next turn starts. Every test begins with Bob to move; after the checks of card data
 * and target choice, the others cast by command and follow the defense of both units across turns.
 * Buff and penalty are separate effects on separate units, and the tests rely on that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../wallSpells/SpellBattle.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Protect.hpp"

using namespace vxtest;

namespace {

// Alice: Wizard (1) at (1,0), Paladin (2) at (8,5). Bob: Fighter Mage (3) at (6,5),
// Warrior (4) at (6,6) and Paladin (5) at (5,6). Bob's turn comes first.
std::vector<Side> guardSides() {
    return {Side{"Alice", 0, {4, 1, 0}, {7, 8, 5}, {}}, Side{"Bob", 1, {1, 6, 5}, {12, 6, 6}, {7, 5, 6}}};
}

class ProtectTest : public SpellBattleTest {
protected:
    void SetUp() override {
        SpellBattleTest::SetUp();
        start(guardSides());
    }
    VX_TargetingAction& protect() { return *unit(4).getActionAt(2); }
};

}  // namespace

TEST_F(ProtectTest, ComesFromTheWarriorsListWithItsNumbers) {
    auto& p = protect();
    EXPECT_EQ(p.abilityName(), "Protect");
    EXPECT_EQ(p.cost(), 1);
    EXPECT_EQ(p.hotKey, "P");
    EXPECT_EQ(p.chargeSound, "en_obj_logspell_charge_v2");
    EXPECT_EQ(p.castSound, "");
    EXPECT_FALSE(p.controlsProcessingQue);
    EXPECT_EQ(p.abilityDescription(),
              "Target surrounding ally gets +4 Defense and Warrior gets \u20134 Defense until the start of "
              "your next "
              "turn.");
    // Without a unit behind it, the text puts You where the unit's name would go.
    EXPECT_EQ(VX_Protect().abilityDescription(),
              "Target surrounding ally gets +4 Defense and You gets \u20134 Defense until the start of your "
              "next turn.");
    EXPECT_EQ(p.actionGroup(), VX_AIAction::DEFENSIVE_BUFF);
    EXPECT_DOUBLE_EQ(p.choicePriority(), 2);
    // Allies around the Warrior, not the Warrior.
    EXPECT_EQ(squaresOf(offered(p)), (std::vector<std::pair<int, int>>{{5, 6}, {6, 5}}));
}

TEST_F(ProtectTest, MakesSenseForAnAllyBelowSeventeenDefense) {
    EXPECT_TRUE(protect().makesSenseToUse(&unit(3)));   // 14
    EXPECT_TRUE(protect().makesSenseToUse(&unit(5)));   // 16
    // The Warrior is not among the offered targets, but serves here as a unit at exactly 17, where
    // the hook stops accepting.
    EXPECT_FALSE(protect().makesSenseToUse(&unit(4)));  // 17
}

TEST_F(ProtectTest, BuffAndPenaltyLastUntilTheStartOfTheWarriorsNextTurn) {
    send(uA(4, 2, "pTT=u|pT=3"));
    EXPECT_TRUE(unit(4).hasEffect("Protect Penalty"));
    EXPECT_TRUE(unit(3).hasEffect("Protect"));
    // 17 - 4 = 13 for the Warrior and 14 + 4 = 18 for the Fighter Mage.
    EXPECT_EQ(unit(4).defenseValue(), 13);
    EXPECT_EQ(unit(3).defenseValue(), 18);
    // Cleansing leaves both.
    unit(4).removeNegativeEffects();
    unit(3).removeNegativeEffects();
    EXPECT_EQ(unit(4).defenseValue(), 13);
    EXPECT_EQ(unit(3).defenseValue(), 18);
    // This hands the turn to Alice, and both effects stay. The second endTurn starts Bob's turn,
    // which is when they run out.
    endTurn();
    EXPECT_EQ(unit(4).defenseValue(), 13);
    EXPECT_EQ(unit(3).defenseValue(), 18);
    endTurn();
    EXPECT_FALSE(unit(4).hasEffect("Protect Penalty"));
    EXPECT_FALSE(unit(3).hasEffect("Protect"));
    EXPECT_EQ(unit(4).defenseValue(), 17);
    EXPECT_EQ(unit(3).defenseValue(), 14);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(ProtectTest, RemovingTheWarriorsEffectsLeavesTheAllysBonus) {
    send(uA(4, 2, "pTT=u|pT=3"));
    // Clears the penalty, so the Warrior is back at 17, but does not reach the effect held by the
    // Fighter Mage, who stays at 18.
    unit(4).removeAllEffects();
    EXPECT_EQ(unit(4).defenseValue(), 17);
    EXPECT_EQ(unit(3).defenseValue(), 18);
}

TEST_F(ProtectTest, TheActionIsUsedAgainOnALaterTurn) {
    send(uA(4, 2, "pTT=u|pT=3"));
    endTurn();
    endTurn();
    send(uA(4, 2, "pTT=u|pT=5"));
    // 13 and not 9: the first penalty ended before the second began. The Paladin gets 16 + 4 = 20,
    // and the Fighter Mage has dropped back to 14.
    EXPECT_EQ(unit(4).defenseValue(), 13);
    EXPECT_EQ(unit(5).defenseValue(), 20);
    EXPECT_EQ(unit(3).defenseValue(), 14);
}

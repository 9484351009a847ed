#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../support/UnitBattle.hpp"
#include "vx/VX_DiceRoller.hpp"

using namespace vxtest;

namespace {

// Bob's Minotaur (4) sprints from (6,6) three squares right to face Alice's guardian
// (2) at (10,6).
std::vector<Side> chargeSides(int defenderClass) {
    return {Side{"Alice", 0, {4, 0, 10}, {defenderClass, 10, 6}, {}},
            Side{"Bob", 1, {1, 12, 0}, {13, 6, 5}, {}}};
}

class BullChargeAttackTest : public UnitBattleTest {
protected:
    void chargeWithDiceOf(int value) {
        engine().diceRoller->minFixedRollResult = static_cast<unsigned>(value);
        engine().diceRoller->maxFixedRollResult = static_cast<unsigned>(value);
        engine().diceRoller->numFixedDice = 100;
        send(moveCmd(4, 6, 6));
        send(moveCmd(4, 9, 6));
    }
};

}  // namespace

// The melee attack spell meets the defender's melee answers: Fire Shield burns the
// Minotaur at the impact, hit or miss.
TEST_F(BullChargeAttackTest, FireShieldBurnsTheChargingMinotaurHitOrMiss) {
    for (int die : {1, 20}) {
        SCOPED_TRACE(die);
        main.reset();
        start(chargeSides(15));
        chargeWithDiceOf(die);
        ASSERT_EQ(entriesWith("uId=4|aT=A|i=3|").size(), 1u);
        EXPECT_EQ(unit(4).lifeRemaining(), 5);
        // Five hits defeat the elemental, which leaves play as a creature does.
        auto elemental = std::dynamic_pointer_cast<VX_Unit>(engine().getUnitWithId(2));
        if (die == 20) {
            EXPECT_TRUE(!elemental || elemental->isDefeated());
        } else {
            ASSERT_TRUE(elemental);
            EXPECT_EQ(elemental->lifeRemaining(), 2);
        }
        EXPECT_TRUE(engine().actionFunctionsEnabled);
        const std::string live = digest();
        EXPECT_EQ(replayDigest(), live);
    }
}

// A charge whose dice all miss a Soul Reaver makes her strike back; the queue goes on
// once, at the counter strike's impact.
TEST_F(BullChargeAttackTest, ACounterStrikeAnswersAChargeThatMisses) {
    start(chargeSides(11));
    chargeWithDiceOf(1);
    ASSERT_EQ(entriesWith("uId=4|aT=A|i=3|").size(), 1u);
    const auto strikes = entriesWith("uId=2|aT=A|i=3|");
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(unit(2).lifeRemaining(), 5);
    EXPECT_FALSE(engine().waitingOnAnimation);
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    EXPECT_FALSE(engine().queueRunning());
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

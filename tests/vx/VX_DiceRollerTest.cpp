/*
 * Drives one dice roller frame by frame on the shared frame clock and checks its results, slots,
 * glow and timing against fixed numbers. The fixture puts the roller in a display layer; a test
 * then starts a roll with rollDice, or asks for bare numbers with generateDiceResults, and ticks
 * moves the animation on. Dice appear only after the fade-in, so tests that look at them tick
 * first and then read the slots. The clock, the animations, the sounds and the random seed are
 * global state, which is why the fixture resets them before each test.
 */
#include "vx/VX_DiceRoller.hpp"

#include <gtest/gtest.h>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Random.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {

class DiceRollerTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.resetForTests();
        Animate::resetForTests();
        VX_SoundEffects::resetForTests();
        // A fixed seed gives the same random rolls in each run, so a failure can be repeated.
        platform::Random::setSeed(42);
        layer->addChild(roller);
    }
    void TearDown() override {
        // The roller goes before the animations and the clock are reset, and the deferred releases
        // are flushed last, so that whatever these steps put off is released before the next test.
        RM::destruct(roller);
        Animate::resetForTests();
        clock.resetForTests();
        RM::flushDeferredReleases();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) clock.tick();
    }
    // Keeps the order of shownSlots and looks each number up in the set chosen for the latest
    // roll. The pointers are raw and own nothing, so read them while the roller is alive.
    std::vector<const VX_DieSlot*> shownDice() const {
        std::vector<const VX_DieSlot*> out;
        for (int s : roller->shownSlots()) out.push_back(roller->selectedSet()->slot(s));
        return out;
    }

    platform::FrameClock& clock = platform::FrameClock::instance();
    std::shared_ptr<platform::DisplayObjectContainer> layer = std::make_shared<platform::DisplayObjectContainer>();
    std::shared_ptr<VX_DiceRoller> roller = std::make_shared<VX_DiceRoller>();
};

}  // namespace

// With three fixed dice and a minimum of 12, places 0 to 2 of five results hold 12 to 20 and the
// other two 1 to 20. The count wins over the number of fixed dice: asking for two gives two, both
// at least 12. Zero or a negative count gives an empty list.
TEST_F(DiceRollerTest, FixedDiceComeFirstAndTheCountIsExact) {
    roller->numFixedDice = 3;
    roller->minFixedRollResult = 12;
    for (int round = 0; round < 200; ++round) {
        auto five = roller->generateDiceResults(5);
        ASSERT_EQ(five.size(), 5u);
        for (int i = 0; i < 3; ++i) EXPECT_GE(five[static_cast<std::size_t>(i)], 12);
        for (int v : five) {
            EXPECT_GE(v, 1);
            EXPECT_LE(v, 20);
        }
        for (int v : roller->generateDiceResults(2)) EXPECT_GE(v, 12);
    }
    EXPECT_TRUE(roller->generateDiceResults(0).empty());
    EXPECT_TRUE(roller->generateDiceResults(-3).empty());
}

// 2000 rolls give about 100 per face, so a face that is missing points to a wrong range, not to
// bad luck. Place 0 of the counters belongs to no face and has to stay at zero.
TEST_F(DiceRollerTest, OrdinaryRollsCoverOneToTwenty) {
    std::vector<int> seen(21, 0);
    for (int v : roller->generateDiceResults(2000)) ++seen[static_cast<std::size_t>(v)];
    for (int face = 1; face <= 20; ++face) EXPECT_GT(seen[static_cast<std::size_t>(face)], 0) << face;
    EXPECT_EQ(seen[0], 0);
}

// The expected delays are 50 frames plus 10 per die on the seven-slot set, and 80 plus 10 per die
// on the thirteen-slot set: 6 dice give 110, 7 give 150. Seven results would fit seven slots but
// already take the larger set.
TEST_F(DiceRollerTest, SetAndDelayByNumberOfResults) {
    struct Case {
        int n;
        int delay;
        int slots;
    };
    for (const Case& c : {Case{0, 50, 7}, Case{1, 60, 7}, Case{6, 110, 7}, Case{7, 150, 13}, Case{13, 210, 13}}) {
        // No frame passes between the rolls, so each call also has to take over from one that has
        // barely begun. An empty roll still picks a set and has a delay.
        roller->rollDice(std::vector<int>(static_cast<std::size_t>(c.n), 10), 12);
        EXPECT_EQ(roller->diceDelay(), c.delay) << c.n;
        EXPECT_EQ(VX_DiceRoller::diceDelayFor(c.n), c.delay);
        EXPECT_EQ(roller->selectedSet()->numDice(), c.slots) << c.n;
    }
}

// Slot numbers sort as text, so 10 to 13 come between 1 and 2. Whoever reads shownSlots by
// position has to expect this order.
TEST_F(DiceRollerTest, ThirteenDiceTakeTheSlotsInTextOrder) {
    roller->rollDice(std::vector<int>(13, 5), 12);
    ticks(6);  // the fade-in completes and the dice start
    EXPECT_EQ(roller->shownSlots(), (std::vector<int>{1, 10, 11, 12, 13, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Results past the thirteenth stay in results() but get no die. Each value is a natural 20, so
// each shown die has to glow once 80 frames have passed.
TEST_F(DiceRollerTest, MoreThanThirteenResultsShowOnTheThirteenSlotsOnly) {
    std::vector<int> results(15, 20);
    roller->rollDice(results, 12);
    ticks(80);
    EXPECT_EQ(roller->results().size(), 15u);
    EXPECT_EQ(roller->shownSlots().size(), 13u);
    for (const VX_DieSlot* d : shownDice()) {
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->visible);
        EXPECT_TRUE(d->glowing);
    }
}

// The shown value includes the bonus, so the natural roll is shown minus bonus: 22 with +2 and 17
// with -3 are both natural 20s and glow even against 99. Otherwise the shown value has to reach
// the defense: 13 against 13 glows, 12 does not. The colour follows the sign of the bonus, whether
// the die glows or not: green above zero, red below, white at zero.
TEST_F(DiceRollerTest, HitsGlowAgainstTheDefenseOrOnANaturalTwenty) {
    struct Case {
        int shown;
        int defense;
        int bonus;
        bool glows;
        std::uint32_t color;
    };
    for (const Case& c : {Case{22, 99, 2, true, 0x00FF00}, Case{17, 99, -3, true, 0xFF0000},
                          Case{13, 13, 0, true, 0xFFFFFF}, Case{12, 13, 0, false, 0xFFFFFF},
                          Case{19, 99, 0, false, 0xFFFFFF}}) {
        roller->rollDice({c.shown}, c.defense, c.bonus);
        ticks(5 + 1 + 2 + 24);  // fade-in, then the glow delay for one die
        const auto dice = shownDice();
        ASSERT_EQ(dice.size(), 1u);
        EXPECT_EQ(dice[0]->resultText, std::to_string(c.shown));
        EXPECT_EQ(dice[0]->resultColor, c.color) << c.shown;
        EXPECT_EQ(dice[0]->glowing, c.glows) << c.shown << " vs " << c.defense;
    }
}

// No frame passes between the second rollDice and the checks, so the call itself must release the
// old profile and hide the old dice. The new die is not in shownSlots yet, because it starts after
// the fade-in.
TEST_F(DiceRollerTest, ASecondRollReplacesTheFirstAtOnce) {
    auto left = std::make_shared<platform::DisplayObject>();
    roller->rollDice({20, 20, 20}, 5, 0, left, nullptr);
    ticks(40);
    EXPECT_EQ(roller->leftProfile(), left);
    roller->rollDice({3}, 5);
    EXPECT_TRUE(left->isReleased());
    EXPECT_EQ(roller->leftProfile(), nullptr);
    EXPECT_TRUE(roller->shownSlots().empty());
    for (int s = 1; s <= 7; ++s) {
        EXPECT_FALSE(roller->smallSet().slot(s)->visible);
        EXPECT_FALSE(roller->smallSet().slot(s)->glowing);
    }
}

// A caller waits diceDelay frames and then goes on, so the roller must be off its parent when that
// wait ends. The counts 1, 6, 7 and 13 are the ends of the ranges of the two sets.
TEST_F(DiceRollerTest, TheRollerHasLeftTheDisplayWhenTheCallersWaitEnds) {
    for (int n : {1, 6, 7, 13}) {
        // The roll of the pass before took the roller off the layer, so it is put back for this
        // one.
        layer->addChild(roller);
        roller->rollDice(std::vector<int>(static_cast<std::size_t>(n), 9), 10, 0,
                         std::make_shared<platform::DisplayObject>(), std::make_shared<platform::DisplayObject>());
        bool waited = false;
        bool offDisplay = false;
        // The parent is checked inside the callback. Checked after the two extra ticks, a roller
        // that left a frame late would still pass.
        Animate::onFramesElapsed(roller->diceDelay(), [&] {
            waited = true;
            offDisplay = !roller->hasParent();
        });
        ticks(roller->diceDelay() + 2);
        EXPECT_TRUE(waited) << n;
        EXPECT_TRUE(offDisplay) << n;
        EXPECT_EQ(roller->leftProfile(), nullptr);
        EXPECT_EQ(roller->rightProfile(), nullptr);
    }
}

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../attackSpells/CardCastFixture.hpp"

using namespace vxtest;

namespace {

constexpr int kBloom = 4;
constexpr int kDispelMagic = 30;

// Bob holds both Bloom and Dispel Magic; the rest as in the card battles.
class BloomDispelTest : public CardCastTest {
protected:
    void start() {
        std::vector<int> top = {40, 41, 42, 43, 44, 45, 47, kBloom, kDispelMagic,
                                36, 37, 38, 39, 48, 20, 21, 22};
        std::vector<int> order;
        for (int i = 0; i < 50; ++i)
            if (std::find(top.begin(), top.end(), i) == top.end()) order.push_back(i);
        for (auto it = top.rbegin(); it != top.rend(); ++it) order.push_back(*it);
        std::string text;
        for (std::size_t i = 0; i < order.size(); ++i) text += (i ? "," : "") + std::to_string(order[i]);
        auto& m = makeMain("Bob");
        FlatRecord rec = Utils::stringToObject(startText(sides()));
        rec.set("sS", text);
        m.addToCommandQue(Utils::objectToString(rec));
        settle();
    }
    void nextBobTurn() {
        for (int i = 0; i < 2; ++i) {
            send("cT=eT");
            if (auto next = engine().playerTakingTurn(); next && !next->hasStartedTurn) send("cT=sT");
        }
    }
};

}  // namespace

// Bloom on Bob's Bard at 3 of 6 gives 4 of 7; Dispel Magic takes it off again: 3 of 6.
TEST_F(BloomDispelTest, DispelMagicTakesBloomsLifeAway) {
    start();
    send(attackCmd(4, 5, "20,20,20,1"));  // the Fighter Mage strikes his own Bard: 6 -> 3
    ASSERT_EQ(unit(5).lifeRemaining(), 3);
    send(castCmd(kBloom, "pTT=u|pT=5", 1));
    EXPECT_EQ(unit(5).lifeRemaining(), 4);
    EXPECT_EQ(unit(5).lifeValue(), 7);
    send(castCmd(kDispelMagic, "pTT=u|pT=5", 0));
    EXPECT_FALSE(unit(5).hasEffect("Bloom"));
    EXPECT_EQ(unit(5).lifeRemaining(), 3);
    EXPECT_EQ(unit(5).lifeValue(), 6);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// A unit left with 1 life when Bloom is dispelled is defeated by the removal.
TEST_F(BloomDispelTest, DispellingBloomAtOneLifeDefeatsTheUnit) {
    start();
    send(castCmd(kBloom, "pTT=u|pT=5", 1));
    send(attackCmd(4, 5, "20,20,20,20"));  // 7 -> 3
    nextBobTurn();
    send(attackCmd(4, 5, "20,20,1,1"));  // 3 -> 1
    ASSERT_EQ(unit(5).lifeRemaining(), 1);
    send(castCmd(kDispelMagic, "pTT=u|pT=5", 0));
    EXPECT_TRUE(unit(5).isDefeated());
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

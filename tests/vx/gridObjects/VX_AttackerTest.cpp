#include "vx/gridObjects/VX_Attacker.hpp"

#include <gtest/gtest.h>

#include "platform/core/Trace.hpp"
#include "vx/gridObjects/VX_HookList.hpp"

namespace {

std::shared_ptr<VX_Modifier> mod(int amount, bool permanent = false) {
    return std::make_shared<VX_Modifier>("m", amount, "", permanent);
}

}  // namespace

TEST(VX_Attacker, StrengthColourShowsTheSignOfTemporaryModifiersOnly) {
    struct Case {
        int temporary;
        int permanent;
        int value;
        std::uint32_t color;
    };
    for (const Case& c : {Case{1, -1, 3, VX_Stat::COLOR_RAISED}, Case{0, -1, 2, VX_Stat::COLOR_NORMAL},
                          Case{-2, 0, 1, VX_Stat::COLOR_LOWERED}, Case{0, 2, 5, VX_Stat::COLOR_NORMAL}}) {
        VX_Attacker a;
        a.setBaseStrengthValue(3);
        if (c.temporary) a.addAttackModifier(mod(c.temporary));
        if (c.permanent) a.addAttackModifier(mod(c.permanent, true));
        EXPECT_EQ(a.strengthValue(), c.value) << c.temporary << " " << c.permanent;
        EXPECT_EQ(a.strengthColor(), c.color) << c.temporary << " " << c.permanent;
    }
}

TEST(VX_Attacker, EqualModifiersCountTwiceAndRemoveOneAtATime) {
    VX_Attacker a;
    a.setBaseDamageBonusValue(0);
    auto first = a.addDamageBonusModifier(std::make_shared<VX_Modifier>("Crushing Blow", 1));
    a.addDamageBonusModifier(std::make_shared<VX_Modifier>("Crushing Blow", 1));
    EXPECT_EQ(a.damageBonus(), 2);
    a.removeDamageBonusModifier(first);
    EXPECT_EQ(a.damageBonus(), 1);
    a.removeDamageBonusModifier(first);  // no longer there: nothing happens
    EXPECT_EQ(a.damageBonus(), 1);
    // A permanent modifier is looked for only in the permanent list.
    auto perm = a.addPrecisionBonusModifier(mod(2, true));
    EXPECT_EQ(a.precisionBonus(), 2);
    EXPECT_EQ(a.precisionStat().permanent.size(), 1u);
    a.removePrecisionBonusModifier(perm);
    EXPECT_EQ(a.precisionBonus(), 0);
}

TEST(VX_Attacker, UnknownAttackTypeKeepsThePreviousOneAndTraces) {
    platform::TraceCapture trace;
    VX_Attacker a;
    EXPECT_EQ(a.attackType, "L");
    EXPECT_TRUE(a.setAttackType("R"));
    EXPECT_FALSE(a.setAttackType("X"));
    EXPECT_EQ(a.attackType, "R");
    EXPECT_EQ(trace.text(), "Cannot set attack type to: X\n");
}

TEST(VX_HookList, RunsOverACopySoRemovalDuringARunSkipsNothing) {
    VX_HookList<> hooks;
    std::vector<int> calls;
    VX_HookList<>::Handle self = 0;
    self = hooks.add([&] {
        calls.push_back(1);
        hooks.remove(self);
    });
    hooks.add([&] {
        calls.push_back(2);
        hooks.add([&] { calls.push_back(3); });  // waits for the next run
    });
    hooks.run();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_FALSE(hooks.contains(self));
    calls.clear();
    hooks.run();
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

TEST(VX_HookList, AHookRemovedByAnotherDuringTheRunStillRunsThatOnce) {
    VX_HookList<int> hooks;
    std::vector<int> seen;
    VX_HookList<int>::Handle second = 0;
    hooks.add([&](int v) {
        seen.push_back(v);
        hooks.remove(second);
    });
    second = hooks.add([&](int v) { seen.push_back(v * 10); });
    hooks.run(4);
    EXPECT_EQ(seen, (std::vector<int>{4, 40}));
    seen.clear();
    hooks.run(5);
    EXPECT_EQ(seen, (std::vector<int>{5}));
}

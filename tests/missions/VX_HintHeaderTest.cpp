#include <gtest/gtest.h>

#include "missions/VX_Tutorial.hpp"

// The title a hint shows above each of its steps, as a table.
TEST(HintHeader, NamesTheTargetOnlyForAnActionOnOneUnit) {
    struct Row {
        const char* ability;
        const char* verb;
        int targets;
        const char* targetUnit;  // empty: a square or no target
        const char* expected;
    };
    const Row rows[] = {
        {"Attack", "Use", 1, "Skeleton Warrior", "Attack Skeleton Warrior with your Warrior"},
        {"Shield", "Cast", 1, "Paladin", "Shield Paladin with your Warrior"},
        {"Move", "Use", 1, "", "Use Move with your Warrior"},
        {"Skeleton Warriors", "Summon", 2, "", "Summon Skeleton Warriors with your Warrior"},
        {"Reposition", "Cast", 2, "Paladin", "Cast Reposition with your Warrior"},
        {"Group Heal", "Cast", 0, "", "Cast Group Heal with your Warrior"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(VX_Tutorial::hintHeaderFor(r.ability, r.verb, r.targets, r.targetUnit, "Warrior"), r.expected)
            << r.ability;
}

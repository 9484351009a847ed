/*
 * Checks that the shared generator repeats its sequence for a seed, gives fixed raw values and
 * spreads evenly over [0, 1).
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Random.hpp"

using platform::Random;

TEST(Random, SameSeedGivesSameSequence) {
    Random::setSeed(12345);
    std::vector<double> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::uniform());
    Random::setSeed(12345);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::uniform(), first[static_cast<size_t>(i)]);
    EXPECT_EQ(Random::seed(), 12345u);
}

TEST(Random, KnownOutputForSeedZero) {
    // Fixed generator: these values must not change between machines or releases.
    Random::setSeed(0);
    EXPECT_EQ(Random::nextRaw(), 0x99ec5f36cb75f2b4ULL);
    EXPECT_EQ(Random::nextRaw(), 0xbf6e1f784956452aULL);
}

TEST(Random, UniformStaysInHalfOpenRangeAndSpreads) {
    Random::setSeed(1);
    int buckets[10] = {};
    for (int i = 0; i < 100000; ++i) {
        const double v = Random::uniform();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        // The index stays within 0 to 9 only because v is below 1; the asserts above end the test
        // first otherwise.
        ++buckets[static_cast<int>(v * 10)];
    }
    // One bucket's standard deviation is about 95, so 500 is a wide margin.
    for (int b : buckets) EXPECT_NEAR(b, 10000, 500);
}

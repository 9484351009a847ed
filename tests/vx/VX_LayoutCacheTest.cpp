#include <gtest/gtest.h>

#include <bitset>
#include <vector>

#include "vx/VX_LayoutCache.hpp"

namespace {

using Walls = std::bitset<8>;

struct Learnt {
    int value = 0;
};

}  // namespace

// A layout met again gets the entry it was given; past the limit the oldest made goes
// first, whether or not it was asked for since, and comes back empty.
TEST(VX_LayoutCache, KeepsTheLastLayoutsAndDropsTheOldestMadeFirst) {
    VX_LayoutCache<Walls, Learnt, 3> cache;
    cache.entryFor(Walls(1)).value = 1;
    cache.entryFor(Walls(2)).value = 2;
    Learnt* third = &cache.entryFor(Walls(3));
    third->value = 3;
    EXPECT_EQ(cache.entryFor(Walls(1)).value, 1);
    EXPECT_EQ(&cache.entryFor(Walls(3)), third);
    EXPECT_EQ(cache.size(), 3u);

    cache.entryFor(Walls(4)).value = 4;  // the first made goes, though it was asked for last
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.entryFor(Walls(2)).value, 2);
    EXPECT_EQ(&cache.entryFor(Walls(3)), third) << "an entry stays where it is";
    EXPECT_EQ(cache.entryFor(Walls(4)).value, 4);
    EXPECT_EQ(cache.entryFor(Walls(1)).value, 0) << "made again, empty";
    EXPECT_EQ(cache.entryFor(Walls(2)).value, 0) << "the oldest went for it";
}

TEST(VX_LayoutCache, TellsLayoutsApartByEveryWall) {
    VX_LayoutCache<std::vector<bool>, Learnt> cache;
    cache.entryFor({true, false, false}).value = 1;
    cache.entryFor({false, false, true}).value = 2;
    EXPECT_EQ(cache.entryFor({true, false, false}).value, 1);
    EXPECT_EQ(cache.entryFor({false, false, true}).value, 2);
    EXPECT_EQ(cache.entryFor({true, false}).value, 0);
    EXPECT_EQ(cache.size(), 3u);
}

/*
 * Pins the rating arithmetic with tables of worked cases: the change for a pair of players, the
 * status from their places, and the K factor with its band edges.
 */
#include <gtest/gtest.h>

#include "core/SkillRating.hpp"

namespace {

namespace rating = core::SkillRating;

TEST(CoreSkillRating, PairChangesFollowTheEloRuleWithTheWinnersKFactor) {
    struct Case {
        int own, opponent;
        double status;
        int change;
    };
    // For 1000 beating 1200 the expected score is about 0.24, so the change is 32 * 0.76 = 24.3,
    // cut to 24. For 2401 beating 2001 it is 16 * 0.09 = 1.45, cut to 1.
    const Case cases[] = {
        {1000, 1000, 1, 16},  {1000, 1000, 0, -16}, {1200, 1000, 1, 8},   {1000, 1200, 0, -8},
        {1000, 1200, 1, 24},  {1200, 1000, 0, -24}, {2400, 2000, 1, 2},   {2000, 2400, 0, -2},
        {2401, 2001, 1, 1},   {2001, 2401, 0, -1},  {1000, 1100, 0.5, 4}, {1100, 1000, 0.5, -4},
        {2099, 2099, 1, 16},  {2100, 2100, 1, 12},  {2300, 2300, 0.5, 0},
        // a status between the three is read as a draw, one beyond them as won or lost
        {1000, 1100, 0.3, 4}, {1000, 1000, 7, 16},  {1000, 1000, -2, -16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rating::pairChange(c.own, c.opponent, c.status), c.change)
            << c.own << " vs " << c.opponent << " status " << c.status;
}

TEST(CoreSkillRating, StatusAndKFactorTables) {
    EXPECT_EQ(rating::statusByPlace(1, 2), 1.0);
    EXPECT_EQ(rating::statusByPlace(3, 2), 0.0);
    EXPECT_EQ(rating::statusByPlace(0, 0), 0.5);
    struct K {
        int own, opp;
        double score;
        int k;
    };
    // A win looks up the own rating, the other rows the opponent's. The bands are up to 2099, 2100
    // to 2400, and from 2401.
    const K ks[] = {{2099, 3000, 1, 32}, {2100, 0, 1, 24}, {2400, 0, 1, 24}, {2401, 0, 1, 16},
                    {3000, 2099, 0, 32}, {0, 2401, 0.5, 16}, {0, 2100, 0, 24}};
    for (const auto& c : ks) EXPECT_EQ(rating::kFactor(c.own, c.opp, c.score), c.k) << c.own << " " << c.opp;
}

}  // namespace

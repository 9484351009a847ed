#include <gtest/gtest.h>

#include "storage/SkillRating.hpp"

namespace {

using namespace server::storage;

struct PairCase {
    int own, opponent;
    double status;
    int expected;
};

TEST(SkillRating, PairChangesFollowTheEloRule) {
    const PairCase cases[] = {
        {1000, 1000, 1.0, 16},  {1000, 1000, 0.0, -16},  // equal duel
        {1200, 1000, 1.0, 8},   {1000, 1200, 0.0, -8},   // the favourite wins
        {1000, 1200, 1.0, 24},  {1200, 1000, 0.0, -24},  // the outsider wins
        {2400, 2000, 1.0, 2},   {2000, 2400, 0.0, -2},   // K 24 from the winner's 2400
        {2401, 2001, 1.0, 1},   {2001, 2401, 0.0, -1},   // K 16 above 2400
        {1000, 1100, 0.5, 4},   {1100, 1000, 0.5, -4},   // a draw, each K from the other side
    };
    for (const PairCase& c : cases)
        EXPECT_EQ(SkillRating::pairChange(c.own, c.opponent, c.status), c.expected)
            << c.own << " vs " << c.opponent << " status " << c.status;
}

TEST(SkillRating, KFactorTakesTheReferenceRating) {
    EXPECT_EQ(SkillRating::kFactor(2099, 3000, 1.0), 32);
    EXPECT_EQ(SkillRating::kFactor(2100, 0, 1.0), 24);
    EXPECT_EQ(SkillRating::kFactor(2400, 0, 1.0), 24);
    EXPECT_EQ(SkillRating::kFactor(2401, 0, 1.0), 16);
    // Lost or drawn: the opponent's rating decides.
    EXPECT_EQ(SkillRating::kFactor(3000, 1000, 0.0), 32);
    EXPECT_EQ(SkillRating::kFactor(1000, 2500, 0.5), 16);
}

TEST(SkillRating, StatusComesFromPlaces) {
    EXPECT_EQ(SkillRating::statusByPlace(1, 2), 1.0);
    EXPECT_EQ(SkillRating::statusByPlace(2, 1), 0.0);
    EXPECT_EQ(SkillRating::statusByPlace(0, 0), 0.5);
}

TEST(SkillRating, TeamsSumPairsAgainstTheOtherTeamOnly) {
    // Two against two, all at 1000: each pair is worth 16, and team mates are not paired.
    std::vector<SkillRating::Entry> entries{
        {0, 1, true, 1000}, {0, 1, true, 1000}, {1, 2, true, 1000}, {1, 2, true, 1000}};
    EXPECT_EQ(SkillRating::changes(entries), (std::vector<int>{32, 32, -32, -32}));
}

TEST(SkillRating, GuestsNeitherGainNorCount) {
    std::vector<SkillRating::Entry> entries{{0, 1, true, 1000}, {1, 2, false, 1000}, {2, 2, true, 1000}};
    EXPECT_EQ(SkillRating::changes(entries), (std::vector<int>{16, 0, -16}));
}

TEST(SkillRating, PlacesFromResults) {
    EXPECT_EQ(SkillRating::placesFromResults({1, 0, 0}), (std::vector<int>{1, 2, 2}));
    // Nobody won: everybody died, and every pair is drawn.
    EXPECT_EQ(SkillRating::placesFromResults({0, 0}), (std::vector<int>{0, 0}));
}

}  // namespace

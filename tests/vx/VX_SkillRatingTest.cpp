/*
 * Checks the rating arithmetic on single pairs of players first, then the report built from a
 * finished battle. The report tests run a start record and sP commands as one list, which must
 * bring the game to its end before createEndGameReport reads players, results and heroes from the
 * engine.
 */
#include <gtest/gtest.h>

#include "BattleFixture.hpp"
#include "vx/VX_SkillRating.hpp"

using namespace vxtest;

TEST(SkillRatingTest, PairChangesFollowTheEloRuleWithTheWinnersKFactor) {
    struct Case {
        int own, opponent;
        double status;
        int change;
    };
    // The expected score is 1 / (1 + 10^((opponent - own) / 400)), and the change is K times
    // status minus that, rounded. For 2000 losing to 2400 it is 1/11, and the winner's K of 24
    // gives -2.18, so -2; the loser's own K of 32 would give -3.
    const Case cases[] = {
        {1000, 1000, 1, 16},  {1000, 1000, 0, -16}, {1200, 1000, 1, 8},   {1000, 1200, 0, -8},
        {1000, 1200, 1, 24},  {1200, 1000, 0, -24}, {2400, 2000, 1, 2},   {2000, 2400, 0, -2},
        {2401, 2001, 1, 1},   {2001, 2401, 0, -1},  {1000, 1100, 0.5, 4}, {1100, 1000, 0.5, -4},
        {2099, 2099, 1, 16},  {2100, 2100, 1, 12},  {2300, 2300, 0.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << " vs " << c.opponent << " status " << c.status);
        EXPECT_EQ(VX_SkillRating::calculateRatingUpdate(c.own, c.opponent, c.status), c.change);
    }
}

TEST(SkillRatingTest, StatusAndKFactorTables) {
    EXPECT_EQ(VX_SkillRating::calculateStatusByPlace(1, 2), 1);
    EXPECT_EQ(VX_SkillRating::calculateStatusByPlace(3, 2), 0);
    EXPECT_EQ(VX_SkillRating::calculateStatusByPlace(0, 0), 0.5);
    struct K {
        int own, opp;
        double score;
        int k;
    };
    // K is 32 up to 2099, 24 from 2100 to 2400 and 16 from 2401. On a loss the opponent's rating
    // picks it, and in the draw listed here the opponent's 2401 does.
    const K ks[] = {{2099, 3000, 1, 32}, {2100, 0, 1, 24}, {2400, 0, 1, 24}, {2401, 0, 1, 16},
                    {3000, 2099, 0, 32}, {0, 2401, 0.5, 16}, {0, 2100, 0, 24}};
    for (const auto& c : ks) EXPECT_EQ(VX_SkillRating::getKFactor(c.own, c.opp, c.score), c.k);
}

class SkillReportTest : public EngineTest {};

TEST_F(SkillReportTest, RankedTeamBattleSumsPairsAgainstTheOtherTeamOnly) {
    BattleSpec spec;
    spec.ranked = true;
    spec.teamOption = 1;
    spec.players = {PlayerSpec("A1", 0, 0, 0), PlayerSpec("B1", 1, 1, 1), PlayerSpec("A2", 2, 0, 2),
                    PlayerSpec("B2", 3, 1, 3)};
    const int ratings[] = {1000, 1000, 1200, 1000};
    for (std::size_t i = 0; i < spec.players.size(); ++i) {
        spec.players[i].vxId = static_cast<std::int64_t>(i + 1);
        spec.players[i].extra = ";uId:" + std::to_string(50 + i) + ";r:" + std::to_string(ratings[i]) +
                                ";tR:" + std::to_string(ratings[i]);
    }
    // Must follow the loop, which gives every player a nonzero id.
    spec.players[3].vxId = 0;  // a guest: counts for nobody
    // Ids count from 0, so 1 and 3 are B1 and B2: the whole second team falls and the battle ends.
    std::vector<std::string> list = {Utils::objectToString(startRecord(spec)), "cT=sP|playerId=1",
                                     "cT=sP|playerId=3"};
    std::string error;
    ASSERT_TRUE(makeMain("A1").runCommandList(wrap(list), error)) << error;
    auto& e = engine();
    ASSERT_TRUE(e.gameOver);
    EXPECT_EQ(e.gameType, "team");
    const auto report = VX_SkillRating::createEndGameReport(e);
    const auto& players = report["players"];
    ASSERT_EQ(players.size(), 4u);
    // A1 beat B1 (1000 v 1000): +16; the guest B2 is not paired.
    EXPECT_EQ(players[0]["rU"], 16);
    // Equal to rU only because r and tR were given the same numbers above.
    EXPECT_EQ(players[0]["gTRU"], 16);
    EXPECT_EQ(players[1]["rU"], -16 - 8);  // lost to A1 (1000) and A2 (1200)
    EXPECT_EQ(players[2]["rU"], 8);
    EXPECT_EQ(players[3]["rU"], 0);
    EXPECT_EQ(players[0]["gR"], 1);
    EXPECT_EQ(players[1]["gR"], 0);
    EXPECT_EQ(players[0]["uId"], 50);
    EXPECT_EQ(report["gT"], "team");
    EXPECT_EQ(report["gTId"], 3);
    EXPECT_EQ(report["r"], 1);
    EXPECT_EQ(report["heroes"].size(), 12u);  // three heroes of each human player
    EXPECT_EQ(report["heroes"][0]["id"], 101);
    EXPECT_EQ(report["heroes"][1]["id"], 102);
}

TEST_F(SkillReportTest, UnrankedDuelReportsResultsWithoutRatingsOrHeroes) {
    auto spec = duel("0,1");
    spec.objective = 3;  // thaumarchs alone
    spec.players[0].vxId = 7;
    // The general rating is read from r and the duel's own rating from dR, which is why the two
    // differ below.
    spec.players[0].extra = ";uId:3;r:1500;dR:1400";
    std::vector<std::string> list = {Utils::objectToString(startRecord(spec)), "cT=sP|playerId=1"};
    std::string error;
    ASSERT_TRUE(makeMain("Alice").runCommandList(wrap(list), error)) << error;
    const auto report = VX_SkillRating::createEndGameReport(engine());
    EXPECT_EQ(report["r"], 0);
    EXPECT_TRUE(report["heroes"].empty());
    EXPECT_EQ(report["players"][0]["rU"], 0);
    EXPECT_EQ(report["players"][0]["gR"], 1);
    EXPECT_EQ(report["players"][0]["bID"], 0);
    EXPECT_EQ(report["gTId"], 2);
    EXPECT_EQ(engine().players[0]->rating, 1500);
    EXPECT_EQ(engine().players[0]->gameTypeRating, 1400);
    EXPECT_EQ(engine().players[0]->getEndGameHeroStats().size(), 1u);  // objective 3: the thaumarch alone
}

/*
 * Checks how lobby slots and chosen options become the flat record that starts a game: team lists,
 * start positions, shuffled orders, player names and option values. The helpers build slots,
 * options and a map, createGameVars turns them into the record, and two small parsers take its
 * player and number lists apart again. Draws are random, so most such tests repeat many rounds and
 * check what must hold for any draw. The slots are passed as a named variable because
 * createGameVars can write a start zone back into them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "foundation/Utils.hpp"
#include "platform/core/Random.hpp"
#include "shell/VX_SP_MapList.hpp"
#include "shell/lobby/VX_GameOptions.hpp"
#include "shell/lobby/VX_GameSetup.hpp"

using namespace VX_GameSetup;

namespace {

// Finds a choice by its label, so the tests do not depend on the order of the table. An unknown
// label marks the test as failed but lets it go on with an empty choice.
OptionChoice entry(VX_GameOptions::Box box, const std::string& label) {
    const auto& list = VX_GameOptions::entries()[box];
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[static_cast<std::size_t>(i)].label == label)
            return {i, list[static_cast<std::size_t>(i)].label, list[static_cast<std::size_t>(i)].data};
    ADD_FAILURE() << "no entry " << label;
    return {};
}

// Only zones and teams vary between tests; the other options are fixed, which is why later checks
// can expect a turn time of 60 and an unranked game.
GameOptionChoices options(const std::string& zones, const std::string& teams) {
    GameOptionChoices o;
    o.startZones = entry(VX_GameOptions::gStartZones, zones);
    o.turnTime = entry(VX_GameOptions::gTurnTime, "1 Minute");
    o.diceEvents = entry(VX_GameOptions::gDiceEvents, "Dice & Events");
    o.ranked = entry(VX_GameOptions::gRanked, "Not Ranked");
    o.objective = entry(VX_GameOptions::gObjective, "Elimination");
    o.teams = entry(VX_GameOptions::gTeams, teams);
    o.heroes = entry(VX_GameOptions::gHeroes, "Chosen");
    return o;
}

// Gives the map just enough to be started on. The layout is uniform filler of fixed length, since
// these tests look only at player and team counts.
MapItem mapOf(int players, int teams = 1) {
    MapItem m;
    m.id = 99;
    m.name = "Test";
    m.maxPlayers = players;
    m.teams = teams;
    m.layout = std::string(143, 'O');
    return m;
}

// Makes one slot for each team given. Box numbers and names count from 1, colours from 0, so the
// first slot is box 1, "P1", colour 0.
std::vector<SlotSetup> slots(const std::vector<int>& teams) {
    std::vector<SlotSetup> out;
    for (std::size_t i = 0; i < teams.size(); ++i) {
        SlotSetup s;
        s.boxNumber = static_cast<int>(i) + 1;
        s.name = "P" + std::to_string(i + 1);
        s.teamIndex = teams[i];
        s.colorIndex = static_cast<int>(i);
        s.mageClass = 4;
        s.guard1Class = 5;
        s.guard2Class = 6;
        out.push_back(s);
    }
    return out;
}

// Splits the players' text at commas, then each record into fields at semicolons and colons. The
// last piece has no comma after it, so the search result is clamped to the text's length: for
// "a,b" the pieces end at 1 and 3, and from then becomes 4 and ends the loop. Empty text gives no
// records instead of one empty one.
std::vector<FlatRecord> records(const FlatRecord& sg) {
    std::vector<FlatRecord> out;
    std::string ps = sg.text("pS");
    std::size_t from = 0;
    while (from <= ps.size() && !ps.empty()) {
        const std::size_t at = std::min(ps.find(',', from), ps.size());
        out.push_back(Utils::stringToObject(ps.substr(from, at - from), ";", ":"));
        from = at + 1;
    }
    return out;
}

// Splits like records. std::stoi throws on a piece that is no number, which fails the test.
std::vector<int> ints(const std::string& text) {
    std::vector<int> out;
    std::size_t from = 0;
    while (from <= text.size() && !text.empty()) {
        const std::size_t at = std::min(text.find(',', from), text.size());
        out.push_back(std::stoi(text.substr(from, at - from)));
        from = at + 1;
    }
    return out;
}

// True when v holds each of 0 to n - 1 exactly once; n must be at least 1. It takes a copy because
// sorting would disturb the caller's list.
bool isPermutation(std::vector<int> v, int n) {
    std::sort(v.begin(), v.end());
    for (int i = 0; i < n; ++i)
        if (static_cast<int>(v.size()) != n || v[static_cast<std::size_t>(i)] != i) return false;
    return true;
}

class GameSetupTest : public ::testing::Test {
protected:
    // Reseeding before each test makes its draws repeatable, whatever ran before it.
    void SetUp() override { platform::Random::setSeed(7); }
};

}  // namespace

TEST_F(GameSetupTest, TeamListsFollowTheTeamsOption) {
    struct Case {
        std::string teams;
        std::vector<int> slotTeams;
        std::vector<int> expected;
    };
    // Free For All ignores the slots' teams and numbers the players. Random teams are filled
    // evenly with the earlier teams taking the remainder, so 5 players in 2 teams give 3 and 2.
    // Chosen teams come out largest first: {2,0,2,5,2,0} becomes three 2s, two 0s and one 5.
    const std::vector<Case> cases{
        {"Free For All", {3, 3, 3}, {0, 1, 2}},
        {"2 Random", {0, 0, 0, 0, 0}, {0, 0, 0, 1, 1}},
        {"3 Random", {0, 0, 0, 0}, {0, 0, 1, 2}},
        {"4 Random", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 2, 2, 3, 3}},
        {"Chosen", {2, 0, 2, 5, 2, 0}, {2, 2, 2, 0, 0, 5}},
        {"Chosen", {1, 1, 0}, {1, 1, 0}},
        {"Chosen", {4}, {4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildTeamList(entry(VX_GameOptions::gTeams, c.teams), c.slotTeams), c.expected) << c.teams;
}

TEST_F(GameSetupTest, TeamDistributionSplitsThePositionsInOrderAmongTheTeams) {
    struct Case {
        std::vector<int> teamList;
        int positions;
        std::vector<int> expected;
    };
    // Each team gets a block of positions, the count divided by the number of teams and rounded
    // up: 5 positions for 3 teams makes blocks of 2, 2 and 1. Blocks follow the order in which
    // teams appear, not their numbers, so team 3 comes before team 1 in {3,3,1}. A member beyond
    // its block gets 0 until the repair pass.
    const std::vector<Case> cases{
        {{0, 0, 1, 1}, 4, {0, 1, 2, 3}},
        {{0, 0, 1, 1}, 8, {0, 1, 4, 5}},           // two groups of four
        {{0, 1, 2}, 5, {0, 2, 4}},                 // groups {0,1} {2,3} {4}
        {{0, 0, 0, 1}, 4, {0, 1, 0, 2}},           // the third member has no place yet
        {{0, 0, 0, 1, 1}, 5, {0, 1, 2, 3, 4}},
        {{3, 3, 1}, 3, {0, 1, 2}},
        {{0, 1, 2, 3, 4, 5}, 6, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) EXPECT_EQ(distributeTeamPositions(c.teamList, c.positions), c.expected);
}

TEST_F(GameSetupTest, TheRepairPassMovesASharedPositionToTheFreeOne) {
    // The first holder of 0 keeps it and the later one moves. Only 3 is free, so the result is
    // certain.
    std::vector<int> positions{0, 1, 2, 0};
    repairPositions(positions, 4);
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3}));
    // Every repaired list holds distinct positions below the map's count.
    for (int round = 0; round < 50; ++round) {
        // Here 0, 1, 3 and 4 are free for the two surplus holders of 2, so only the properties are
        // checked and not one exact list.
        std::vector<int> p{2, 2, 2, 5};
        repairPositions(p, 6);
        EXPECT_EQ(std::set<int>(p.begin(), p.end()).size(), 4u);
        EXPECT_EQ(p[0], 2);
        for (int v : p) EXPECT_LT(v, 6);
    }
}

TEST_F(GameSetupTest, TwoPlayersFreeForAllWithRandomZones) {
    for (int round = 0; round < 30; ++round) {
        auto s = slots({0, 0});
        const FlatRecord sg = createGameVars(s, options("Random", "Free For All"), mapOf(3), 3, "1.8.7", 2);
        const auto r = records(sg);
        ASSERT_EQ(r.size(), 2u);
        // Compared as a set, since either player may be given either team.
        EXPECT_EQ(std::set<std::string>({r[0].text("t"), r[1].text("t")}), (std::set<std::string>{"0", "1"}));
        EXPECT_NE(r[0].getInt("sZ"), r[1].getInt("sZ"));
        EXPECT_LT(r[0].getInt("sZ"), 3);
        EXPECT_LT(r[1].getInt("sZ"), 3);
        EXPECT_TRUE(sg.text("rTO") == "0,1" || sg.text("rTO") == "1,0");
        // With two players the deck is a shuffle of 50 cards, each index appearing once.
        EXPECT_TRUE(isPermutation(ints(sg.text("sS")), 50));
        EXPECT_TRUE(isPermutation(ints(sg.text("sT")), 2));
        EXPECT_EQ(sg.text("cT"), "sG");
        EXPECT_EQ(sg.text("v"), "1.8.7");
        EXPECT_EQ(sg.getInt("tT"), 60);
        EXPECT_EQ(sg.text("r"), "0");
        EXPECT_EQ(sg.getInt("mId"), 99);
        EXPECT_FALSE(sg.has("gId"));
    }
}

TEST_F(GameSetupTest, TheDeckHasAHundredCardsBeyondFourPlayers) {
    // Four players are the most that still share 50 cards; the fifth doubles the deck to 100.
    auto four = slots({0, 0, 0, 0});
    EXPECT_TRUE(isPermutation(ints(createGameVars(four, options("Random", "Free For All"), mapOf(8, 0), 8, "1", 2).text("sS")), 50));
    auto five = slots({0, 0, 0, 0, 0});
    EXPECT_TRUE(isPermutation(ints(createGameVars(five, options("Random", "Free For All"), mapOf(8, 0), 8, "1", 2).text("sS")), 100));
}

TEST_F(GameSetupTest, TwoRandomTeamsOfFiveGiveThreeAndTwo) {
    auto s = slots({0, 0, 0, 0, 0});
    const auto r = records(createGameVars(s, options("Random", "2 Random"), mapOf(8, 0), 8, "1", 2));
    std::map<std::string, int> sizes;
    // Counts players by team, because who lands in which team is drawn and only the sizes are
    // fixed.
    for (const auto& rec : r) ++sizes[rec.text("t")];
    EXPECT_EQ(sizes, (std::map<std::string, int>{{"0", 3}, {"1", 2}}));
}

TEST_F(GameSetupTest, TeamDistributedRandomTeamsOfTwoTakeTheirHalfOfTheMap) {
    for (int round = 0; round < 30; ++round) {
        auto s = slots({0, 0, 0, 0});
        const auto r = records(createGameVars(s, options("Team Distributed", "2 Random"), mapOf(4), 4, "1", 2));
        for (const auto& rec : r) {
            const int zone = static_cast<int>(rec.getInt("sZ"));
            // Four positions for two teams make blocks {0,1} and {2,3}, so a zone alone tells the
            // team.
            EXPECT_EQ(rec.getInt("t"), zone < 2 ? 0 : 1) << "position " << zone;
        }
    }
}

TEST_F(GameSetupTest, TeamDistributedChosenTeamsOfThreeAndOneAreRepaired) {
    for (int round = 0; round < 20; ++round) {
        // Sorted by team size the slots are 1, 2, 4 and then 3, with teams {0,0,0,1}. Distribution
        // gives {0,1,0,2}, and repair moves slot 4 to the free position 3. Read back in slot order
        // that is 0, 1, 2, 3 in each round.
        auto s = slots({0, 0, 1, 0});
        const auto r = records(createGameVars(s, options("Team Distributed", "Chosen"), mapOf(4), 4, "1", 2));
        std::vector<int> zones;
        for (const auto& rec : r) zones.push_back(static_cast<int>(rec.getInt("sZ")));
        EXPECT_EQ(zones, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(r[2].getInt("t"), 1);
    }
}

TEST_F(GameSetupTest, ChosenZonesGiveASlotWithoutOneAFreeZoneAndShowIt) {
    auto s = slots({0, 0});
    // The slot's zone counts from 1, with 0 for none, while the record's sZ counts from 0. Slot 2
    // holds zone 1 and is written as 0; slot 1 gets the remaining zone 2, written as 1 and stored
    // back in the slot.
    s[1].startZone = 1;
    const auto r = records(createGameVars(s, options("Chosen", "Free For All"), mapOf(2), 2, "1", 2));
    EXPECT_EQ(s[0].startZone, 2);
    EXPECT_EQ(r[0].getInt("sZ"), 1);
    EXPECT_EQ(r[1].getInt("sZ"), 0);
}

TEST_F(GameSetupTest, ComputerPlayersAreNumberedInSlotOrderAndGuestsCarryNoRatings) {
    auto s = slots({0, 0, 0});
    // The person in slot 2 does not use up a number, so the bots in slots 1 and 3 become 1 and 2.
    // The user id goes only into the record of the slot that carries one.
    s[0].isBot = true;
    s[2].isBot = true;
    s[1].carriesUserId = true;
    s[1].userId = 12;
    const auto r = records(createGameVars(s, options("Random", "Free For All"), mapOf(4), 4, "1", 2));
    EXPECT_EQ(r[0].text("n"), "Computer 1");
    EXPECT_EQ(r[2].text("n"), "Computer 2");
    EXPECT_EQ(r[0].text("iB"), "1");
    EXPECT_EQ(r[1].text("n"), "P2");
    EXPECT_EQ(r[1].getInt("uId"), 12);
    EXPECT_FALSE(r[1].has("r"));
    EXPECT_FALSE(r[1].has("dR"));
    EXPECT_FALSE(r[0].has("uId"));
    // A computer player's record must be complete too, even though it has no user id.
    for (const char* key : {"n", "iB", "sZ", "t", "c", "vxCId", "g1CId", "g2CId", "vxHId", "g1HId", "g2HId", "vxId"})
        EXPECT_TRUE(r[2].has(key)) << key;
}

TEST_F(GameSetupTest, TheRandomMatchWritesItsFixedOptions) {
    auto s = slots({0, 0});
    FlatRecord sg = createGameVars(s, options("Random", "Free For All"), mapOf(2), 2, "1", 2);
    // Has to run after createGameVars, as it overwrites what the options wrote: the turn time goes
    // from 60 to 0 and ranked from 0 to 1.
    applyRandomMatchOptions(sg);
    EXPECT_EQ(sg.getInt("tT"), 0);
    EXPECT_EQ(sg.getInt("dE"), 1);
    EXPECT_EQ(sg.getInt("o"), 1);
    EXPECT_EQ(sg.getInt("hS"), 2);
    EXPECT_EQ(sg.getInt("r"), 1);
}

TEST(GameOptionsEntries, HoldWhatTheStartCommandNeeds) {
    const auto& e = VX_GameOptions::entries();
    // Returns the word "absent" for a missing label, so a failed lookup differs from the expected
    // data and the mere presence of an entry can be tested.
    auto dataOf = [&](VX_GameOptions::Box b, const std::string& label) {
        for (const auto& x : e[b])
            if (x.label == label) return x.data;
        return std::string("absent");
    };
    EXPECT_EQ(dataOf(VX_GameOptions::gTeams, "Free For All"), "0");
    EXPECT_EQ(dataOf(VX_GameOptions::gTeams, "2 Random"), "2");
    EXPECT_EQ(dataOf(VX_GameOptions::gTeams, "3 Random"), "3");
    EXPECT_EQ(dataOf(VX_GameOptions::gTeams, "4 Random"), "4");
    EXPECT_NE(dataOf(VX_GameOptions::gTeams, "Chosen"), "0");
    EXPECT_EQ(dataOf(VX_GameOptions::gObjective, "Elimination"), "1");
    EXPECT_NE(dataOf(VX_GameOptions::gStartZones, "Team Distributed"), "absent");
    EXPECT_NE(dataOf(VX_GameOptions::gStartZones, "Chosen"), "absent");
    // Read by position instead of label: the second ranked entry has to be the one that writes 0.
    EXPECT_EQ(e[VX_GameOptions::gRanked][1].data, "0");
}

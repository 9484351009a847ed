/*
 * Checks the hero lists a slot offers, the random draw of a party from them, and the play time
 * shown in the single player panel. fromRoster builds one list of mages and one of guardians, each
 * with "Random" at index 0. drawParty and followHero then work in indexes into those lists, where
 * 0 means that no hero is chosen. An index is meaningful only together with the list it was taken
 * from.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Random.hpp"
#include "shell/lobby/VX_HeroLists.hpp"
#include "shell/lobby/VX_SinglePlayerPanel.hpp"

using namespace VX_HeroLists;

namespace {

std::vector<std::string> labels(const std::vector<Hero>& list) {
    std::vector<std::string> out;
    for (const auto& h : list) out.push_back(h.label);
    return out;
}

}  // namespace

TEST(HeroLists, AComputerSlotOffersTheWholeTableSortedWithRandomFirst) {
    // An empty roster stands for a computer slot and brings in the whole class table, not an empty
    // list.
    const Lists l = fromRoster(nlohmann::json::array());
    EXPECT_EQ(labels(l.mages), (std::vector<std::string>{"Random", "Fighter Mage", "Sorceress", "Summoner", "Wizard"}));
    EXPECT_EQ(labels(l.guardians), (std::vector<std::string>{"Random", "Barbarian", "Bard", "Minotaur", "Paladin",
                                                             "Psionist", "Rogue", "Samurai", "Soul Reaver", "Warrior"}));
    EXPECT_EQ(l.mages[0].asset + "_Profile", "randomHero_Profile");
}

TEST(HeroLists, ARosterKeepsItsHeroIdsAndSkipsUnknownClasses) {
    // Class 4 is a mage and class 6 a guardian. Class 99 and the text "x" match no class and are
    // dropped, so each list holds "Random" plus one hero, with the roster's own id kept.
    const Lists l = fromRoster(nlohmann::json::parse(R"([{"classId":4,"id":31},{"classId":99,"id":5},{"classId":6,"id":32},{"classId":"x"}])"));
    ASSERT_EQ(l.mages.size(), 2u);
    EXPECT_EQ(l.mages[1].label, "Wizard");
    EXPECT_EQ(l.mages[1].id, 31);
    ASSERT_EQ(l.guardians.size(), 2u);
    EXPECT_EQ(l.guardians[1].id, 32);
}

TEST(HeroLists, DrawnGuardiansDifferAndNeverRepeatAChosenOne) {
    platform::Random::setSeed(3);
    const Lists l = fromRoster(nlohmann::json::array());
    const int G = static_cast<int>(l.guardians.size());
    for (int round = 0; round < 300; ++round) {
        // The three numbers are the mage and the two guardians; 0 asks for a draw. A drawn index
        // must be above 0, since 0 would be "Random" again.
        auto d = drawParty(l, 0, 0, 0, false);
        ASSERT_TRUE(d);
        EXPECT_NE(d->guard1, d->guard2);
        EXPECT_GT(d->mage, 0);
        EXPECT_GT(d->guard1, 0);
        EXPECT_LT(d->guard2, G);
        auto kept = drawParty(l, 2, 0, 4, false);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->mage, 2);
        EXPECT_EQ(kept->guard2, 4);
        // The second guardian is fixed at 4, so the first has to be drawn around it.
        EXPECT_NE(kept->guard1, 4);
        EXPECT_GT(kept->guard1, 0);
    }
}

TEST(HeroLists, OneGuardianServesAsBoth) {
    // Class 1 is a mage and class 7 the only guardian. With one guardian to draw from, the rule
    // that the two differ gives way and both get index 1.
    const Lists l = fromRoster(nlohmann::json::parse(R"([{"classId":1,"id":1},{"classId":7,"id":2}])"));
    auto d = drawParty(l, 0, 0, 0, false);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->guard1, 1);
    EXPECT_EQ(d->guard2, 1);
}

TEST(HeroLists, AListOfOnlyRandomDrawsNothingAndStoredIndexesBeyondTheListReadAsRandom) {
    // A roster without a guardian: the draw used to read past the end of the list.
    const Lists noGuardian = fromRoster(nlohmann::json::parse(R"([{"classId":1,"id":1}])"));
    EXPECT_EQ(noGuardian.guardians.size(), 1u);
    // Nothing is returned at all, even though a mage could have been drawn.
    EXPECT_FALSE(drawParty(noGuardian, 0, 0, 0, false));
    const Lists table = fromRoster(nlohmann::json::array());
    for (int round = 0; round < 100; ++round) {
        // The table has 5 mage and 10 guardian entries, so 40, -3 and 17 all lie outside and are
        // drawn as if they were 0.
        auto d = drawParty(table, 40, -3, 17, false);
        ASSERT_TRUE(d);
        EXPECT_GT(d->mage, 0);
        EXPECT_LT(d->mage, static_cast<int>(table.mages.size()));
        EXPECT_LT(d->guard1, static_cast<int>(table.guardians.size()));
        EXPECT_LT(d->guard2, static_cast<int>(table.guardians.size()));
        EXPECT_NE(d->guard1, d->guard2);
    }
}

TEST(HeroLists, APositionFollowsItsHeroIntoTheListsOfAnotherRoster) {
    // Wizard and Paladin; then Fighter Mage and Bard come in ahead of them, Paladin goes.
    const Lists before = fromRoster(nlohmann::json::parse(R"([{"classId":4,"id":41},{"classId":7,"id":71}])"));
    const Lists after = fromRoster(nlohmann::json::parse(R"([{"classId":1,"id":11},{"classId":4,"id":41},{"classId":6,"id":61}])"));
    struct Case {
        int index, mage, guardian;
    };
    // The mages go from Random, Wizard to Random, Fighter Mage, Wizard, so index 1 becomes 2.
    // Paladin is missing from the second roster, so guardian 1 falls back to 0, as do indexes
    // outside the old list.
    for (const auto& c : std::vector<Case>{{1, 2, 0}, {0, 0, 0}, {-1, 0, 0}, {2, 0, 0}, {99, 0, 0}}) {
        EXPECT_EQ(followHero(before.mages, c.index, after.mages), c.mage) << c.index;
        EXPECT_EQ(followHero(before.guardians, c.index, after.guardians), c.guardian) << c.index;
    }
}

TEST(SinglePlayerPanel, FormatTime) {
    // Milliseconds below a full second are cut off, not rounded: 59,999 gives 59 seconds. A
    // negative time keeps its sign in front of the hours.
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {3'723'000, "1:02:03"}, {59'999, "0:00:59"}, {-61'000, "-0:01:01"}, {0, "0:00:00"},
        // Beyond what 32 bits of milliseconds hold (596 hours).
        {3'000LL * 3600 * 1000 + 5000, "3000:00:05"}};
    for (const auto& [ms, text] : cases) EXPECT_EQ(VX_SP_GameOptions::formatTime(ms), text) << ms;
}

TEST(SinglePlayerPanel, StoredPlayTimeIsSixtyFourBitAndNeverNegative) {
    // Five billion does not fit in 32 bits and must come back whole. A negative number, a text and
    // a missing entry all read as 0.
    EXPECT_EQ(VX_SP_GameOptions::storedTimePlayed({{"timePlayed", 5'000'000'000LL}}), 5'000'000'000LL);
    EXPECT_EQ(VX_SP_GameOptions::storedTimePlayed({{"timePlayed", -2147483000}}), 0);
    EXPECT_EQ(VX_SP_GameOptions::storedTimePlayed({{"timePlayed", "junk"}}), 0);
    EXPECT_EQ(VX_SP_GameOptions::storedTimePlayed(nlohmann::json::object()), 0);
}

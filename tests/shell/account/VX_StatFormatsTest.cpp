// How the statistics cards show the server's figures.
#include "shell/account/VX_StatFormats.hpp"

#include "platform/core/Clock.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using F = VX_StatFormats;

// The local time zone is UTC for these cases.
class VX_StatFormatsTest : public ::testing::Test {
protected:
    // Copies the old value before setenv, since the pointer from getenv may no longer be valid
    // afterwards. tzset() makes the C library take up the new zone.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        savedTz_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // Puts the zone back, so that tests run later in the same process see the one they started
    // with.
    void TearDown() override {
        if (hadTz_) ::setenv("TZ", savedTz_.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    std::string savedTz_;
    // Tells an unset TZ from an empty one; savedTz_ is empty in both cases, but only the first
    // must be unset again.
    bool hadTz_ = false;
};

TEST_F(VX_StatFormatsTest, DatesAndDurations) {
    // 0 means that there is no date. It must not show as a day in 1970, and the short and the full
    // form have different words for it.
    EXPECT_EQ(F::shortDate(0), "N/A");
    EXPECT_EQ(F::shortDate(1767225600), "01/01/26");  // 2026-01-01 00:00 UTC
    EXPECT_EQ(F::fullDate(0), "Unknown");
    EXPECT_EQ(F::fullDate(1767225600 + 13 * 3600 + 5 * 60), "01/01/2026 01:05PM");
    EXPECT_EQ(F::duration(0), "N/A");
    EXPECT_EQ(F::duration(59), "59s ");
    // 93605 seconds are 1 day, 2 hours and 5 seconds. The zero minutes stay because a larger unit
    // stands before them. Each part ends with a space.
    EXPECT_EQ(F::duration(86400 + 7200 + 5), "1d 2hr 0min 5s ");  // only leading zeros are left out
}

TEST_F(VX_StatFormatsTest, FavouriteSchoolNeedsOneCountAboveTheRest) {
    struct Case {
        nlohmann::json spells;
        std::string school;
        std::int64_t total;
    };
    // The place in the list decides the school, and a tie for the highest count gives none. The
    // texts "2" and "10" must be compared as numbers: as texts, "2" would come out higher and the
    // wrong school would win.
    for (const auto& c : std::vector<Case>{{{5, 5, 2, 0, 0}, "N/A", 12},
                                           {{6, 5, 0, 0, 0}, "Augmentation", 11},
                                           {{0, 0, 0, 0, 0}, "N/A", 0},
                                           {{0, 1, 0, 0, 9}, "Summon", 10},
                                           {{"2", "10", 0, 0, 0}, "Destruction", 12},
                                           {nlohmann::json(), "N/A", 0}}) {
        EXPECT_EQ(F::favoriteMagic(c.spells), c.school) << c.spells.dump();
        EXPECT_EQ(F::spellsCast(c.spells), c.total) << c.spells.dump();
    }
}

TEST_F(VX_StatFormatsTest, FavouriteHeroAndPortraits) {
    // The two words pass through unchanged; anything else is looked up as a class, whether it
    // comes as a number or as text. 77 is no class and reads as "Unknown".
    EXPECT_EQ(F::favoriteHero("N/A"), "N/A");
    EXPECT_EQ(F::favoriteHero("Unknown"), "Unknown");
    EXPECT_EQ(F::favoriteHero(2), "Sorceress");
    EXPECT_EQ(F::favoriteHero("11"), "Soul Reaver");
    EXPECT_EQ(F::favoriteHero(77), "Unknown");
    EXPECT_EQ(F::heroPortrait(11), "soulReaver_Profile");
    EXPECT_EQ(F::heroPortrait(1), "fighterMage_Profile");
    EXPECT_EQ(F::heroPortrait(0), "");
    EXPECT_TRUE(F::isMageClass(4));
    EXPECT_FALSE(F::isMageClass(5));
}

TEST_F(VX_StatFormatsTest, FiguresAreReadWhateverTheirType) {
    // The same figure may come as a number, a text, null or a real. Null reads like a missing key:
    // empty as text.
    const nlohmann::json r{{"a", 3}, {"b", "7"}, {"c", nullptr}, {"d", 2.0}};
    EXPECT_EQ(F::text(r, "a"), "3");
    EXPECT_EQ(F::text(r, "b"), "7");
    EXPECT_EQ(F::text(r, "c"), "");
    EXPECT_EQ(F::text(r, "missing"), "");
    EXPECT_EQ(F::integer(r, "b"), 7);
    EXPECT_EQ(F::integer(r, "d"), 2);
    // A reply that is not an object gives the default 0 and must not throw, as a keyed access on a
    // JSON array would.
    EXPECT_EQ(F::integer(nlohmann::json::array(), "a"), 0);
}

}  // namespace

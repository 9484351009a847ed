// The avatar text: how the prompt reads and writes it, which art another player's may
// name, and the choices an account has.
#include "shell/account/VX_Avatar.hpp"

#include <gtest/gtest.h>

namespace {

// make() pads the colour to six digits and writes them in upper case, so 0x00ab becomes 0000AB.
TEST(VX_AvatarTest, WrittenWithSixUpperCaseDigits) {
    EXPECT_EQ(VX_Avatar::make("randomHero_Profile", 0xFF8000), "randomHero_Profile-0xFF8000.jpg");
    EXPECT_EQ(VX_Avatar::make("wizard_Profile", 0x00ab), "wizard_Profile-0x0000AB.jpg");
    // No avatar and no pick: an empty art name and zeros.
    EXPECT_EQ(VX_Avatar::make("", 0), "-0x000000.jpg");
}

TEST(VX_AvatarTest, ReadAsTheAvatarPromptReadsIt) {
    struct Case {
        std::string avatar, art;
        std::uint32_t colour;
    };
    // The digits are read in either case. Without a dash there is neither art nor colour; with a
    // dash the art is kept even when the colour is unreadable ("0xZZ") or lacks its 0x ("123"),
    // and the colour is then 0.
    for (const auto& c : std::vector<Case>{{"randomHero_Profile-0xFF8000.jpg", "randomHero_Profile", 0xFF8000},
                                           {"wizard_Profile-0xff8000.jpg", "wizard_Profile", 0xFF8000},
                                           {"", "", 0},
                                           {"nodash", "", 0},
                                           {"bard_Profile-0xZZ.jpg", "bard_Profile", 0},
                                           {"bard_Profile-123.jpg", "bard_Profile", 0}}) {
        const auto [art, colour] = VX_Avatar::split(c.avatar);
        EXPECT_EQ(art, c.art) << c.avatar;
        EXPECT_EQ(colour, c.colour) << c.avatar;
    }
}

// safe() hands an accepted avatar back unchanged and gives an empty text for a refused one, so
// callers need only test for empty.
TEST(VX_AvatarTest, AnotherPlayersAvatarNamesOnlyKnownPortraits) {
    for (const char* ok : {"wizard_Profile-0xFF8000.jpg", "randomHero_Profile-0x000000.jpg",
                           "skeletonWarrior_Profile-0x00FF00.jpg", "soulReaver_Profile-0x123456.jpg"})
        EXPECT_EQ(VX_Avatar::safe(ok), ok);
    // Being the name of some art is not enough: launchScreen is refused, and so is wizard without
    // its _Profile ending. The last entry names a known portrait but has no colour part, so the
    // whole form is required as well.
    for (const char* refused : {"launchScreen-0xFF8000.jpg", "xMarker_icon-0xFF8000.jpg", "wizard-0xFF8000.jpg",
                                "../../etc-0x0.jpg", "-0x000000.jpg", "", "wizard_Profile"})
        EXPECT_EQ(VX_Avatar::safe(refused), "") << refused;
}

TEST(VX_AvatarTest, ChoicesAreTheRosterAndTheEightFixedOnesSortedByLabel) {
    // Class 4 and the text "1" each add a portrait and the unknown class 99 adds none, which makes
    // 8 + 2 = 10 choices.
    const nlohmann::json roster = nlohmann::json::array(
        {{{"classId", 4}, {"id", 7}}, {{"classId", 99}, {"id", 8}}, {{"classId", "1"}, {"id", 9}}});
    const auto choices = VX_Avatar::choices(roster);
    std::vector<std::string> labels, data;
    for (const auto& c : choices) labels.push_back(c.label), data.push_back(c.data);
    EXPECT_EQ(labels, (std::vector<std::string>{"Air Elemental", "Crystal Golem", "Earth Elemental", "Fighter Mage",
                                                "Fire Elemental", "Flesh Golem", "Iron Golem", "Skeleton Warrior",
                                                "Water Elemental", "Wizard"}));
    // Places 3 and 9 are the two roster heroes, now sorted in among the fixed ones. The data is
    // the bare art name, without a colour.
    EXPECT_EQ(data[3], "fighterMage_Profile");
    EXPECT_EQ(data[9], "wizard_Profile");
    // A null roster is no error; the eight fixed choices remain.
    EXPECT_EQ(VX_Avatar::choices(nlohmann::json()).size(), 8u);
}

}  // namespace

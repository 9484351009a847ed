/*
 * Checks the attack arithmetic on its own, with no battle or fixture: roll text becomes numbers,
 * numbers become hits, and the totals go into the log line. countHits does two jobs at once,
 * returning the hits and overwriting each die with the total to display, so the tests read both
 * the result and the vector.
 */
#include "vx/abilities/actions/basicActions/VX_AttackRules.hpp"

#include <gtest/gtest.h>

TEST(VX_AttackRules, CountsHitsByAttackTypeWithNaturalTwentiesAndPrecision) {
    struct Case {
        const char* type;
        int precision;
        int defense;
        int die;
        bool hit;
        // The die as countHits leaves it, with precision added: a natural 20 at precision -3 shows
        // 17 and still hits a defense of 22.
        int shown;
    };
    const Case cases[] = {
        // A die plus precision against the defense.
        {"L", 2, 20, 18, true, 20},
        {"L", 2, 20, 17, false, 19},
        {"S", 0, 13, 13, true, 13},
        {"S", 0, 13, 12, false, 12},
        // A natural 20 always hits for L, S and R.
        {"R", -3, 22, 20, true, 17},
        {"L", -8, 30, 20, true, 12},
        {"R", 0, 20, 19, false, 19},
        // Type P hits at 13 whatever the defense, and has no natural-20 rule.
        {"P", 2, 18, 11, true, 13},
        {"P", 0, 18, 12, false, 12},
        {"P", -8, 5, 20, false, 12},
        {"P", 0, 30, 13, true, 13},
    };
    for (const Case& c : cases) {
        std::vector<int> dice{c.die};
        const int hits = VX_AttackRules::countHits(c.type, c.precision, c.defense, dice);
        EXPECT_EQ(hits, c.hit ? 1 : 0) << c.type << " p" << c.precision << " d" << c.defense << " die " << c.die;
        EXPECT_EQ(dice[0], c.shown) << c.type << " die " << c.die;
    }
}

TEST(VX_AttackRules, CountsEveryDieOfALongRoll) {
    // Strength 14 is reachable: all fourteen dice count, not only those the display can show.
    std::vector<int> dice(14, 15);
    // The last die is the only miss: thirteen 15s reach the defense of 14 and the 3 does not.
    dice[13] = 3;
    EXPECT_EQ(VX_AttackRules::countHits("L", 0, 14, dice), 13);
    EXPECT_EQ(dice.size(), 14u);
}

TEST(VX_AttackRules, DamagedRollTextReadsAsAMiss) {
    EXPECT_EQ(VX_AttackRules::rollValue("17"), 17);
    EXPECT_EQ(VX_AttackRules::rollValue(""), 0);
    EXPECT_EQ(VX_AttackRules::rollValue("1x"), 0);
    EXPECT_EQ(VX_AttackRules::rollValue("99999999999999999999"), 0);
    // Groups are joined in order, and an unreadable roll keeps its place as 0, so the number of
    // dice is unchanged.
    EXPECT_EQ(VX_AttackRules::flattenGroups({{"3"}, {"20"}, {"x"}}), (std::vector<int>{3, 20, 0}));
}

TEST(VX_AttackRules, PrecisionTextAndColour) {
    EXPECT_EQ(VX_AttackRules::precisionText(0), "");
    EXPECT_EQ(VX_AttackRules::precisionColor(0), "#FFFFFF");
    EXPECT_EQ(VX_AttackRules::precisionText(1), "+1 modified");
    EXPECT_EQ(VX_AttackRules::precisionColor(1), "#00FF00");
    EXPECT_EQ(VX_AttackRules::precisionText(-2), "-2 modified");
    EXPECT_EQ(VX_AttackRules::precisionColor(-2), "#FF0000");
    // Type P ignores the defense of 18 and needs 13, while L needs the defense itself.
    EXPECT_EQ(VX_AttackRules::numberToReach("P", 18), 13);
    EXPECT_EQ(VX_AttackRules::numberToReach("L", 18), 18);
}

TEST(VX_AttackRules, AttackLogLineWithAndWithoutPrecision) {
    const std::string link = "<u><a href='event:u4'>Rogue</a></u>";
    // The colour arrives with its quotes included, and precision 0 gives empty text, which leaves
    // two spaces before the word dice.
    EXPECT_EQ(VX_AttackRules::attackLogLine("'#990000'", "Ann", "<u><a href='event:u1'>Fighter Mage</a></u>",
                                            "'#009900'", "Bob", link, 0, {3, 20, 14}),
              "<font color='#990000'><b>Ann's </b><u><a href='event:u1'>Fighter Mage</a></u></font> attacks "
              "<font color='#009900'><b>Bob's </b><u><a href='event:u4'>Rogue</a></u></font> with  dice roll of "
              "[<font color=\"#FFFFFF\">3,20,14</font>]<br>");
    // The dice are printed as given, with precision already in them: 21 is a 20 plus 1.
    EXPECT_EQ(VX_AttackRules::attackLogLine("'#990000'", "Ann", "Fireball", "'#009900'", "Bob", link, 1, {4, 21}),
              "<font color='#990000'><b>Ann's </b>Fireball</font> attacks "
              "<font color='#009900'><b>Bob's </b><u><a href='event:u4'>Rogue</a></u></font> with +1 modified dice "
              "roll of [<font color=\"#00FF00\">4,21</font>]<br>");
}

// The game list's row: its texts, times and layouts as the player reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/text/TextField.hpp"
#include "shell/screens/gameListAssets/VX_GameRecord.hpp"
#include "view/HudTestFixture.hpp"
#include "view/VX_ProfilePane.hpp"

namespace {

// Local-time rules need a fixed zone; UTC keeps the table readable.
class UtcZone : public ::testing::Environment {
public:
    // Runs once before the first test of the program, so the zone holds for all its tests and is
    // not put back.
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};
// GoogleTest takes ownership of the environment, so nothing here deletes it. The constant exists
// to make the call happen during static initialisation, before the tests are run.
const auto* const kZone = ::testing::AddGlobalTestEnvironment(new UtcZone);

// 2024-03-05 (a Tuesday) 15:00:00 UTC.
constexpr std::int64_t NOW = 1709650800;
// All in seconds, like the times in the game records.
constexpr std::int64_t MIN = 60, HOUR = 3600, DAY = 86400;

// Reads one row from JSON text. An entry that is refused marks the test as failed and yields a
// default one, so the caller never reads an empty optional.
GameListEntry entryOf(const char* json) {
    auto e = GameListEntry::fromJson(nlohmann::json::parse(json));
    EXPECT_TRUE(e.has_value());
    return e.value_or(GameListEntry{});
}

}  // namespace

TEST(VX_GameRecordTimes, RelativeTimesAcrossEveryBoundary) {
    struct Row {
        std::int64_t ago;
        const char* text;
    };
    // The rows stand on both sides of each limit, and the parts are cut off, not rounded: 7199
    // seconds are 119 minutes, one second more is "2 hours". From 28 days on the date is shown; 28
    // days before 5 March 2024 is 6 February, as that February has 29 days. A time in the future
    // (-500) reads as "Moments ago".
    for (const Row& r : {Row{MIN + 59, "Moments ago"}, Row{-500, "Moments ago"}, Row{2 * MIN, "2 minutes ago"},
                         Row{2 * HOUR - 1, "119 minutes ago"}, Row{2 * HOUR, "2 hours ago"},
                         Row{48 * HOUR - 1, "47 hours ago"}, Row{48 * HOUR, "2 days ago"},
                         Row{27 * DAY, "27 days ago"}, Row{28 * DAY, "2/6/24"}})
        EXPECT_EQ(VX_GameRecord::getLastTurn(NOW - r.ago, NOW), r.text) << r.ago;
    // 0 means that no turn is known, so it must not be counted as a time in 1970.
    EXPECT_EQ(VX_GameRecord::getLastTurn(0, NOW), "Unknown");
    EXPECT_EQ(VX_GameRecord::shortDate(NOW), "3/5/24");
}

TEST(VX_GameRecordTimes, CreationShowsClockWeekdayOrDate) {
    constexpr std::int64_t threeAm = NOW - 12 * HOUR;  // 03:00 on the same day
    // 2 h 55 min before 03:00 is 00:05 on the same day, and the hour after midnight is written as
    // 12.
    EXPECT_EQ(VX_GameRecord::getCreationDate(threeAm - (2 * HOUR + 55 * MIN), threeAm), "12:05 AM");
    EXPECT_EQ(VX_GameRecord::getCreationDate(NOW - (1 * HOUR + 53 * MIN), NOW), "1:07 PM");
    // 20 hours before Tuesday 15:00 is Monday 19:00. The calendar day decides here, not whether 24
    // hours have passed.
    EXPECT_EQ(VX_GameRecord::getCreationDate(NOW - 20 * HOUR, NOW), "Monday");  // yesterday, under a day
    // Six days back is the last day with a weekday name. Seven days back is a Tuesday again and
    // could be taken for today, so it shows the date.
    EXPECT_EQ(VX_GameRecord::getCreationDate(NOW - 6 * DAY, NOW), "Wednesday");
    EXPECT_EQ(VX_GameRecord::getCreationDate(NOW - 7 * DAY, NOW), "2/27/24");
    EXPECT_EQ(VX_GameRecord::getCreationDate(0, NOW), "Unknown");
    struct Clock {
        int h, m;
        const char* text;
    };
    for (const Clock& c : {Clock{0, 5, "12:05 AM"}, Clock{1, 0, "1:00 AM"}, Clock{11, 59, "11:59 AM"},
                           Clock{12, 0, "12:00 PM"}, Clock{13, 7, "1:07 PM"}, Clock{23, 30, "11:30 PM"}})
        EXPECT_EQ(VX_GameRecord::clockTime(c.h, c.m), c.text);
}

TEST(VX_GameRecordStatus, FirstRuleThatAppliesGivesTextAndColour) {
    struct Row {
        const char* entry;
        int myResult;
        bool myTurn;
        const char* text;
        std::uint32_t color;
    };
    // The order of the rules shows where several apply. The first row is also a won game, but dA
    // comes before the result. With aD set, the own turn comes before the offer to drop the
    // opponent. GT 3 puts "Team" before the result, and a result that is neither 1 nor 0 reads
    // "Unknown". For an invitation, mA tells the invited player from those who wait for an answer.
    for (const Row& r : {
             Row{R"({"dA":1,"s":2})", 1, false, "Destiny Awaits...", 0xFFFFFF},
             Row{R"({"s":2})", 1, false, "Victory!", 0x00FF00},
             Row{R"({"s":2,"GT":3})", 1, false, "Team Victory!", 0x00FF00},
             Row{R"({"s":2})", 0, false, "Defeat!", 0xFF0000},
             Row{R"({"s":2,"GT":3})", 0, false, "Team Defeat!", 0xFF0000},
             Row{R"({"s":2,"GT":3})", 7, false, "Unknown", 0x999999},
             Row{R"({"s":-1})", 0, false, "Searching for Opponent...", 0x999999},
             Row{R"({"s":-2,"mA":-1})", 0, false, "You've been invited to play!", 0xFFCC00},
             Row{R"({"s":-2,"mA":1})", 0, false, "Awaiting invitation response...", 0x999999},
             Row{R"({"s":-3})", 0, false, "Invitation Declined", 0x999999},
             Row{R"({"s":1,"aD":1})", 0, true, "Ready to attack!", 0xFFFFFF},
             Row{R"({"s":1,"aD":1})", 0, false, "Able to drop Bo...", 0x999999},
             Row{R"({"s":1})", 0, false, "Waiting for Bo...", 0x999999},
         }) {
        const auto s = VX_GameRecord::statusOf(entryOf(r.entry), r.myResult, r.myTurn, "Bo");
        EXPECT_EQ(s.text, r.text) << r.entry;
        EXPECT_EQ(s.color, r.color) << r.entry;
    }
}

TEST(VX_GameRecordLayout, GroupsFollowTeamsInSeatOrder) {
    // Builds players that differ only in their team, the one thing these layouts are checked for.
    auto players = [](std::initializer_list<int> teams) {
        std::vector<GameListPlayer> out;
        for (int t : teams) out.push_back(GameListPlayer{0, "p", t, "", -1, -1});
        return out;
    };
    // A free-for-all of four without teams: four groups of one, three versus marks.
    auto ffa = VX_GameRecord::groupLayout(players({0, 0, 0, 0}));
    ASSERT_EQ(ffa.groups.size(), 4u);
    EXPECT_EQ(ffa.versusX, (std::vector<double>{82, 177, 272}));
    EXPECT_EQ(ffa.groups[0].width, 60);
    EXPECT_EQ(ffa.width, 380);
    // Two against two: two groups, one mark between them.
    auto teams = VX_GameRecord::groupLayout(players({1, 1, 2, 2}));
    ASSERT_EQ(teams.groups.size(), 2u);
    // A second player makes a group 95 wider: 60 + 95 = 155. That is also the distance between the
    // marks above, so the one mark here stands at 177, where the middle one of the four stood.
    EXPECT_EQ(teams.groups[0].width, 155);
    EXPECT_EQ(teams.groups[1].x, 205);
    EXPECT_EQ(teams.versusX, (std::vector<double>{177}));
    // A returning team widens the group opened last, as the rule says.
    auto odd = VX_GameRecord::groupLayout(players({1, 2, 1}));
    ASSERT_EQ(odd.groups.size(), 2u);
    EXPECT_EQ(odd.groups[1].players, 2);
}

TEST(VX_GameRecordEntry, DamagedFieldsReadAsDefaults) {
    // Each damaged field falls back on its own and the rest of the entry is kept: a text for a
    // number, a real far beyond the range, a number for a text. The 3 among the players is no
    // object and is skipped, so one player remains.
    auto e = entryOf(R"({"ID_GAME":"7","s":1.5e300,"v":12,"players":[3,{"id":4,"n":["x"],"t":"2"}]})");
    EXPECT_EQ(e.ID_GAME, 0);
    EXPECT_EQ(e.s, 0);
    EXPECT_EQ(e.v, "");
    ASSERT_EQ(e.players.size(), 1u);
    EXPECT_EQ(e.players[0].id, 4);
    EXPECT_EQ(e.players[0].n, "");
    EXPECT_EQ(e.players[0].t, 0);
    // Only the outermost value can make the whole entry fail: it has to be an object.
    EXPECT_FALSE(GameListEntry::fromJson(nlohmann::json::array()).has_value());
    // 2^63 as a real no longer fits a 64-bit field (its largest value rounds up to it); -2^63 does.
    const auto edge = entryOf(R"({"tLT":9.223372036854775807e18,"tC":-9.223372036854775808e18})");
    EXPECT_EQ(edge.tLT, 0);
    EXPECT_EQ(edge.tC, std::numeric_limits<std::int64_t>::min());
}

class VX_GameRecordRow : public HudTest {
protected:
    // The base set-up comes first. The clock is shared by all rows and is fixed at NOW, so that
    // texts such as "2 minutes ago" do not depend on the day of the test.
    void SetUp() override {
        HudTest::SetUp();
        VX_GameRecord::clock = [] { return NOW; };
    }
    // Makes a drawn row on the stage, seen by the account given as viewer. The size is set before
    // draw(), which makes the bitmap from it. The colours are static so that the array outlives
    // the row.
    std::shared_ptr<VX_GameRecord> row(const char* json, std::int64_t viewer = 1) {
        static const std::uint32_t colors[] = {0xE03030, 0x3060E0};
        auto r = std::make_shared<VX_GameRecord>(entryOf(json), viewer, colors, 2);
        stage->addChild(r);
        r->setSize(776, 94);
        r->draw();
        return r;
    }
};

TEST_F(VX_GameRecordRow, DuelShowsTurnStatusAndEscapesNothingIntoMarkup) {
    // tLT lies 120 seconds before NOW, hence "2 minutes ago". wT names player 1, who is also the
    // viewer, so it is the own turn. r 1 gives the "R" after the number; the next test has r 0 and
    // "UR".
    auto r = row(R"({"ID_GAME":12,"r":1,"v":"1.8.7","s":1,"tLT":1709650680,"tC":1709600000,"wT":1,
                     "players":[{"id":1,"n":"Ann"},{"id":2,"n":"<b>Bo</b>","a":"wizard_Profile-0x3060E0.jpg"}]})");
    EXPECT_EQ(r->gameId->text(), "#12 R");
    EXPECT_EQ(r->gameVersion->text(), "v1.8.7");
    EXPECT_EQ(r->lastTurnLabel->text(), "Last turn:");
    EXPECT_EQ(r->lastTurnData->text(), "2 minutes ago");
    EXPECT_EQ(r->gameStatus->text(), "Ready to attack!");
    EXPECT_TRUE(r->myTurn);
    EXPECT_EQ(r->player2Name->text(), "<b>Bo</b>");  // shown as typed
    ASSERT_NE(r->profile2, nullptr);
    EXPECT_EQ(r->profile2->art(), "wizard_Profile");
    EXPECT_EQ(r->numChildren(), 1);  // one bitmap is all the row shows
    ASSERT_NE(r->bitmap()->bitmapData(), nullptr);
    EXPECT_EQ(r->bitmap()->bitmapData()->width(), 776);
}

TEST_F(VX_GameRecordRow, WithoutLastTurnItReadsStartedAndSearchingShowsTheRandomHero) {
    // With tLT 0 the row falls back to the creation time and changes its label to suit. tC is 0 as
    // well, so the text is "Unknown".
    auto r = row(R"({"ID_GAME":3,"r":0,"s":-1,"tLT":0,"tC":0,"players":[{"id":1,"n":"Ann"}]})");
    EXPECT_EQ(r->gameId->text(), "#3 UR");
    EXPECT_EQ(r->lastTurnLabel->text(), "Started:");
    EXPECT_EQ(r->lastTurnData->text(), "Unknown");
    EXPECT_EQ(r->gameStatus->text(), "Searching for Opponent...");
    ASSERT_NE(r->profile2, nullptr);
    EXPECT_EQ(r->profile2->art(), "randomHero_Profile");
    EXPECT_EQ(r->profile2->profileColor(), 0x663300u);
    EXPECT_EQ(r->player2Name->text(), "");
}

TEST_F(VX_GameRecordRow, InvitationsCarryEachAnswerAndGroupsTheirTeamBands) {
    // The players come in the order of teams 2, 1, 1, 2. B has no answer field at all, yet gets an
    // icon like the other three.
    auto r = row(R"({"s":-2,"mA":-1,"GT":3,"players":[{"id":3,"n":"C","t":2,"ia":0},{"id":1,"n":"A","t":1,"ia":1},
                     {"id":2,"n":"B","t":1},{"id":4,"n":"D","t":2,"ia":1}]})");
    EXPECT_EQ(r->gameStatus->text(), "You've been invited to play!");
    ASSERT_NE(r->groupContainer, nullptr);
    ASSERT_EQ(r->inviteIcons.size(), 4u);
    EXPECT_EQ(r->entry().players[0].n, "A");  // sorted by team
    // The row shows either two single portraits or the groups; with groups the single ones are not
    // made.
    EXPECT_EQ(r->profile1, nullptr);
}

TEST_F(VX_GameRecordRow, SizeKeepsTheAspectAndCentresTheBitmap) {
    // The finished game takes its time from tR, and the result is that of the viewer, player 1.
    auto r = row(R"({"s":2,"tR":1709650000,"players":[{"id":1,"r":1},{"id":2,"r":0}]})");
    EXPECT_EQ(r->lastTurnLabel->text(), "Completed:");
    EXPECT_EQ(r->gameStatus->text(), "Victory!");
    r->setSize(1000, 94);
    // The height of 94 is the limit here, so the picture stays 776 wide and the spare width is
    // halved: (1000 - 776) / 2 = 112.
    EXPECT_EQ(r->drawWidth(), 776u);
    EXPECT_EQ(r->bitmap()->x, 112);
    r->setSize(388, 94);
    // 388 is half of 776, so the height halves to 47. The spare height gives (94 - 47) / 2 = 23.5,
    // cut to a whole 23.
    EXPECT_EQ(r->drawHeight(), 47u);
    EXPECT_EQ(r->bitmap()->y, 23);
    // Draws again, so that the bitmap is checked at the new size.
    r->draw();
    EXPECT_EQ(r->bitmap()->bitmapData()->width(), 388);
}


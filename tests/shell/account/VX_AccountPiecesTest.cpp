// The account pieces as they show what the server sent, without a server: the friend
// row, the statistics cards and the profile prompt's friend button and hero list.
#include "shell/ProgramTestKit.hpp"

#include "foundation/Zeph_TouchComboBox.hpp"
#include "platform/text/TextField.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "shell/prompts/VX_PlayerProfilePrompt.hpp"
#include "shell/prompts/statCards/VX_HeroStats.hpp"
#include "shell/prompts/statCards/VX_PlayerStats.hpp"
#include "shell/prompts/statCards/VX_SpellsCast.hpp"
#include "shell/screens/chatLobbyAssets/VX_ListItems.hpp"
#include "shell/screens/myAccountScreenAssets/VX_FriendRecord.hpp"
#include "view/VX_ProfilePane.hpp"

using Json = nlohmann::json;

namespace {

// Fixture for the cases that need a running program. Their path is startProgram(), waitForTitle(),
// then openProfile(), which goes through the program's own prompt handling, so the buttons and
// requests are those of the live prompt. The cases written as plain TEST build a row, a list item
// or a card directly from JSON and need no program.
class VX_AccountPiecesTest : public vxtest::ProgramTest {
protected:
    // Shows the prompt by name, runs one frame and takes it from activePrompt. The cast is
    // dereferenced at once, so the active prompt has to be the profile prompt by then. The
    // reference does not own the prompt; take a new one after each opening.
    VX_PlayerProfilePrompt& openProfile() {
        main().showPrompt("VX_PlayerProfilePrompt");
        frames(1);
        return *dynamic_cast<VX_PlayerProfilePrompt*>(main().activePrompt.get());
    }
};

}  // namespace

TEST(VX_FriendRecordTest, ShowsTheRelationAndNothingOfAnotherPlayersMarkupOrArt) {
    struct Case {
        int s;
        std::string status;
    };
    // Only -1 and -2 have a text of their own. 7 stands for a relation the row has no words for,
    // and it must read as empty, like 0 and 1.
    for (const auto& c : std::vector<Case>{{-1, "Pending..."}, {-2, "Wants to be friends"}, {1, ""}, {0, ""}, {7, ""}}) {
        // The avatar text carries two values: the part before the dash is the art, bard_Profile,
        // and the part after it the colour, 0x00FF00.
        VX_FriendRecord row(Json{{"fId", 4}, {"n", "Bodric"}, {"a", "bard_Profile-0x00FF00.jpg"}, {"s", c.s}});
        EXPECT_EQ(row.statusText(), c.status) << c.s;
        EXPECT_EQ(row.friendProfile->art(), "bard_Profile");
        EXPECT_EQ(row.friendProfile->profileColor(), 0x00FF00u);
    }
    // Name and avatar are both chosen by the other player. The name must come back from nameText()
    // letter for letter, while htmlText() may hold no "<a", or the row would show a working link.
    // launchScreen is not a portrait, so the emblem takes its place.
    VX_FriendRecord hostile(Json{{"n", "<a href='event:register'>x</a>"}, {"a", "launchScreen-0xFF0000.jpg"}, {"s", -2}});
    EXPECT_EQ(hostile.nameText(), "<a href='event:register'>x</a>");  // shown as text
    EXPECT_EQ(hostile.friendName->htmlText().find("<a"), std::string::npos);
    EXPECT_EQ(hostile.friendProfile->art(), VX_ProfilePane::EMBLEM_ART);
}

TEST(VX_UserListItemTest, AnAvatarOfUnknownArtShowsTheEmblem) {
    VX_UserListItem known("Carys", {{"vxId", 3}, {"avatar", "wizard_Profile-0x3060E0.jpg"}});
    EXPECT_EQ(known.profilePane->art(), "wizard_Profile");
    // The avatar is well formed, but its art is no portrait. It ends at the same emblem as a row
    // without any avatar key.
    VX_UserListItem unknown("Carys", {{"vxId", 3}, {"avatar", "VX_Main-0x3060E0.jpg"}});
    EXPECT_EQ(unknown.profilePane->art(), VX_ProfilePane::EMBLEM_ART);
    VX_UserListItem none("Guest12", {{"vxId", 0}});
    EXPECT_EQ(none.profilePane->art(), VX_ProfilePane::EMBLEM_ART);
}

TEST(VX_StatCardsTest, TheHeroCardCountsItsTotalsAndShowsSpellsOnlyForMages) {
    // The same card is filled twice, so the second show() also checks that nothing of the first
    // hero is left on it.
    VX_HeroStats card;
    // The avatar has an empty art name and only a colour. The portrait therefore comes from
    // classId 11 and the colour from the avatar. The name holds markup that must appear as typed.
    card.show(Json{{"pName", "<b>Carys</b>"}, {"vxId", 3}, {"avatar", "-0xFF8000.jpg"}, {"classId", 11},
                   {"bF", 10}, {"bW", "4"}, {"cD", 1}, {"gD", 2}, {"mD", 3}, {"lP", 0}});
    EXPECT_EQ(card.playerName->text(), "<b>Carys</b>'s");
    EXPECT_EQ(card.heroName->text(), "Soul Reaver");
    EXPECT_EQ(card.profilePane->art(), "soulReaver_Profile");
    EXPECT_EQ(card.profilePane->profileColor(), 0xFF8000u);
    // Fought minus won: bF 10 less bW "4" is 6. The server's figure may be a text, so it has to be
    // read as a number first.
    EXPECT_EQ(card.value("battlesLost"), "6");
    // The sum of the three kill counts: cD 1 + gD 2 + mD 3 = 6.
    EXPECT_EQ(card.value("totalKills"), "6");
    EXPECT_EQ(card.value("lastPlayed"), "Unknown");
    EXPECT_EQ(card.value("damageTaken"), "");  // missing: empty
    EXPECT_FALSE(card.spellsCast->visible);
    // Class 3 casts spells and class 11 does not, so the nested spells card appears only now and
    // takes its sum from sC.
    card.show(Json{{"classId", 3}, {"sC", 9}});
    EXPECT_TRUE(card.spellsCast->visible);
    EXPECT_EQ(card.spellsCast->value("sumCast"), "9");
    // The first hero left 0xFF8000 here, so 0 shows that the colour is set on each show() and not
    // only when an avatar is there.
    EXPECT_EQ(card.profilePane->profileColor(), 0u);  // no avatar: colour 0

    VX_PlayerStats player;
    // Two schools tie at 5, so there is no favourite, yet the total still counts all five: 5 + 5 +
    // 2 + 0 + 0 = 12.
    player.show(Json{{"pName", "Carys"}, {"avatar", "launchScreen-0xFF0000.jpg"}, {"spells", {5, 5, 2, 0, 0}},
                     {"favHero", "Unknown"}});
    EXPECT_EQ(player.profilePane->art(), VX_ProfilePane::EMBLEM_ART);
    EXPECT_EQ(player.value("favoriteMagic"), "N/A");
    EXPECT_EQ(player.value("spellsCast"), "12");
    EXPECT_EQ(player.value("favoriteHero"), "Unknown");
    // Missing figures do not all read alike: the last duel and the play time give "N/A", the last
    // time online gives "Unknown", and a plain count such as duelWins stays empty.
    EXPECT_EQ(player.value("duelLastPlayed"), "N/A");
    EXPECT_EQ(player.value("lastOnline"), "Unknown");
    EXPECT_EQ(player.value("totalPlayTime"), "N/A");
    EXPECT_EQ(player.value("duelWins"), "");
}

TEST_F(VX_AccountPiecesTest, TheFriendButtonFollowsTheRelation) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    // The viewer's own account. The prompt tells its own statistics from another player's by this
    // number: vxId 2 below is someone else, vxId 1 the viewer.
    main().multiuser->setVxId(1);
    struct Case {
        int friendStatus;
        std::string caption;
        bool decline;
    };
    // Only -2, the other player's open request, has two possible answers, so only there does the
    // decline button show beside the friend button.
    for (const auto& c : std::vector<Case>{{-2, "Accept Friend", true},
                                           {-1, "Cancel Invite", false},
                                           {1, "Drop Friend", false},
                                           {0, "Add Friend", false}}) {
        auto& profile = openProfile();
        profile.showPlayerStats(Json{{"vxId", 2}, {"pName", "Bodric"}, {"friendStatus", c.friendStatus}});
        EXPECT_TRUE(profile.friendButton->visible) << c.friendStatus;
        EXPECT_EQ(profile.friendButton->label(), c.caption) << c.friendStatus;
        EXPECT_EQ(profile.declineFriendButton->visible, c.decline) << c.friendStatus;
        EXPECT_EQ(profile.friendStatus(), c.friendStatus);
    }
    // The own statistics: no friend button.
    auto& own = openProfile();
    // -2 is the relation that would show both buttons. Here the matching account number has to win
    // over it.
    own.showPlayerStats(Json{{"vxId", 1}, {"pName", "Wanderer"}, {"friendStatus", -2}});
    EXPECT_FALSE(own.friendButton->visible);
    EXPECT_FALSE(own.declineFriendButton->visible);
    // Decline: the button reads "Decline Friend" and is disabled; the relation stays as it was.
    auto& asked = openProfile();
    asked.showPlayerStats(Json{{"vxId", 2}, {"pName", "Bodric"}, {"friendStatus", -2}});
    asked.declineFriend();
    EXPECT_EQ(asked.friendButton->label(), "Decline Friend");
    EXPECT_FALSE(asked.friendButton->isEnabled());
    EXPECT_FALSE(asked.declineFriendButton->visible);
    EXPECT_EQ(asked.friendStatus(), -2);
}

TEST_F(VX_AccountPiecesTest, TheHeroListStartsWithThePlayerStatsEntrySortedByLabel) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    auto& profile = openProfile();
    profile.loadHeroesList(Json::array());
    ASSERT_EQ(profile.pHeroList->length(), 1);
    EXPECT_EQ(profile.pHeroList->getItemAt(0)->label, "--Player Stats--");
    // Four rows give three heroes: class 99 is unknown and is left out, while class "5" is read as
    // a number. The input is not in label order, so the result also checks the sorting.
    profile.loadHeroesList(Json::array({{{"classId", 7}, {"id", 30}},
                                        {{"classId", 99}, {"id", 31}},
                                        {{"classId", 1}, {"id", 32}},
                                        {{"classId", "5"}, {"id", 33}}}));
    std::vector<std::string> labels;
    for (int i = 0; i < profile.pHeroList->length(); ++i) labels.push_back(profile.pHeroList->getItemAt(i)->label);
    EXPECT_EQ(labels, (std::vector<std::string>{"--Player Stats--", "Barbarian", "Fighter Mage", "Paladin"}));
    // Each entry carries the hero's id, not its class, and keeps it through the sort: Fighter Mage
    // came from the row with classId 1 and id 32.
    EXPECT_EQ(profile.pHeroList->getItemAt(2)->data.number(), 32);
    // A guest: only the name and the default emblem.
    profile.showGuestStats("Guest7");
    EXPECT_FALSE(profile.pHeroList->visible);
    EXPECT_FALSE(profile.viewHeroStatsLabel->visible);
    EXPECT_EQ(profile.playerStats->vxId, 0);
    EXPECT_EQ(profile.playerStats->profilePane->art(), VX_ProfilePane::EMBLEM_ART);
    EXPECT_EQ(profile.playerStats->profilePane->profileColor(), VX_ProfilePane::EMBLEM_COLOR);
}

TEST_F(VX_AccountPiecesTest, AHeroCardShownFirstAsksForThePlayerByTheHeroCardsAccount) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    auto& profile = openProfile();
    // No player statistics have been shown yet, so the hero card is the only place that knows the
    // account, 5.
    profile.showHeroStats(Json{{"pName", "Carys"}, {"vxId", 5}, {"classId", 2}, {"bF", 1}});
    profile.loadHeroesList(Json::array({{{"classId", 2}, {"id", 40}}}));
    EXPECT_TRUE(profile.heroStats->visible);
    // Loading the list must select nothing while a hero card is showing, although the list holds a
    // hero of the same class.
    EXPECT_EQ(profile.pHeroList->selectedIndex(), -1);
    EXPECT_EQ(profile.heroStats->vxId, 5);
    auto& client = main().multiuser->client();
    // Taken before the pick, so that requests already waiting do not count.
    const int before = client.pendingRequests("Game Stats");
    // Index 0 is the player statistics entry. Picking it needs figures the prompt does not have
    // yet, so a request has to go out.
    profile.pHeroList->setSelectedIndex(0);
    profile.heroPicked();
    EXPECT_EQ(client.pendingRequests("Game Stats"), before + 1);
    // The prompt cannot be closed by its button while the answer is awaited.
    EXPECT_FALSE(profile.closeButton->isEnabled());
}

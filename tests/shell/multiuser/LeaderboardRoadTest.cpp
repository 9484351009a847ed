// The leaderboards as a member uses them, against a vexmoor-server of this build: the
// boards and their controls, the member search, paging and a row to the statistics.
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include "foundation/Zeph_DataGrid.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "shell/screens/VX_LeaderboardScreen.hpp"

namespace {

using muroad::Json;

// Three fresh accounts and a running server stand behind both tests, and toBoards leaves Wanderer
// on the leaderboard with the first reply in. From there one test works the controls and waits for
// the server's real answers, while the other mostly hands made-up replies straight to
// getXtResponse, so it can show pages and values that three members without games would not
// produce.
class LeaderboardRoadTest : public muroad::RoadTest {
protected:
    // The accounts are made before the server starts. Their number matters, since the Member
    // Directory is later expected to hold three rows.
    void SetUp() override {
        RoadTest::SetUp();
        for (const char* name : {"Wanderer", "Zed", "Amber"}) ASSERT_TRUE(server.createAccount(name, "Secret Pass"));
        ASSERT_TRUE(server.start());
    }
    std::shared_ptr<VX_LeaderboardScreen> screen() {
        return std::dynamic_pointer_cast<VX_LeaderboardScreen>(main().screenNamed("leaderboardScreen"));
    }
    void toBoards() {
        ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir));
        tap(*mu().multiplayerMenuScreen->leaderboardButton);
        // A filled page counter shows that a reply has been handled, and an empty prompt title
        // that no prompt covers the controls. The active screen is compared first, so the counter
        // is read only once the leaderboard is up.
        ASSERT_TRUE(live([&] { return main().activeScreen == screen() && !screen()->pageCounter->text().empty() && promptTitle().empty(); }))
            << promptTitle() << " " << (main().activeScreen == screen());
        frames(60);
    }
    // A control counts as shown only if its own flag is set and it has a parent, so both hiding it
    // and taking it off the stage pass as not shown. Its ancestors' flags are not looked at.
    bool shown(const platform::DisplayObject& obj) { return obj.visible && obj.parent(); }
    static Json reply(const char* board, int page, int pages, Json rows) {
        return {{"cmd", "Leaderboard"}, {"boardType", board}, {"pageNum", page}, {"numPages", pages}, {"leaderboard", rows}};
    }
};

}  // namespace

TEST_F(LeaderboardRoadTest, BoardsRearrangeTheirControlsAndTheDirectoryFindsAMember) {
    toBoards();
    auto lb = screen();
    EXPECT_EQ(lb->leaderboardTitle->text(), "Overall Rating Leaderboard");
    EXPECT_EQ(lb->dg->headerTexts(), (std::vector<std::string>{"Pos", "Player Name", "Wins", "Losses", "Rating"}));
    EXPECT_EQ(lb->pageCounter->text(), "1/1");
    shot("leaderboard_player");

    ASSERT_TRUE(chooseEntry(*lb->boardType, 2));  // Members
    // The player board has five columns too, so the count alone would not tell the boards apart;
    // the third header changes from "Wins" to "Games". The size check also guards the index.
    ASSERT_TRUE(live([&] { return lb->dg->headerTexts().size() == 5 && lb->dg->headerTexts()[2] == "Games" && promptTitle().empty(); }));
    EXPECT_EQ(lb->leaderboardTitle->text(), "Member Directory");
    EXPECT_EQ(lb->boardTypeLabel->text(), "Sort By:");
    EXPECT_TRUE(shown(*lb->sortUsersBy));
    EXPECT_FALSE(shown(*lb->gameType));
    EXPECT_TRUE(shown(*lb->searchPlayerButton));
    ASSERT_EQ(lb->dg->length(), 3);
    EXPECT_EQ(lb->dg->cellText(0, 3), "N/A");  // no play time yet
    // Search: the server names the found row and the grid selects it.
    lb->searchForPlayerName->setText("Zed");
    tap(*lb->searchPlayerButton);
    // The selection may be null until the reply arrives, so it is tested before its field is read.
    ASSERT_TRUE(live([&] { return lb->dg->selectedItem() && lb->dg->selectedItem()->field("pName").text() == "Zed"; }));
    shot("leaderboard_members");
    // An empty search sends nothing.
    ASSERT_TRUE(live([&] { return promptTitle().empty(); }));
    lb->searchForPlayerName->setText("");
    tap(*lb->searchPlayerButton);
    // The wait above let the earlier search finish, so a request counted here could only come from
    // this tap.
    EXPECT_EQ(mu().client().pendingRequests("Leaderboard"), 0);
    // A name the board does not hold comes back as the server's message.
    lb->searchForPlayerName->setText("Nobody");
    tap(*lb->searchPlayerButton);
    ASSERT_TRUE(live([&] { return promptTitle() == "Leaderboard Error"; }));
    ASSERT_TRUE(tapPromptButton("OK"));

    ASSERT_TRUE(chooseEntry(*lb->boardType, 1));  // Heroes
    ASSERT_TRUE(live([&] { return lb->leaderboardTitle->text() == "Hero Leaderboard" && promptTitle().empty(); }));
    EXPECT_EQ(lb->boardTypeLabel->text(), "Hero Type:");
    EXPECT_TRUE(shown(*lb->heroType));
    EXPECT_FALSE(shown(*lb->searchPlayerButton));
    EXPECT_FALSE(shown(*lb->sortUsersBy));
}

TEST_F(LeaderboardRoadTest, RepliesSetPagingSelectionAndFormats) {
    toBoards();
    auto lb = screen();
    struct Paging {
        int page, pages;
        bool first, previous, next, last;
    };
    // The buttons follow the page numbers alone, as the row lists are empty: a single page
    // disables all four, page 2 of 5 enables all, and page 5 of 5 leaves only the way back.
    for (const Paging& p : {Paging{1, 1, false, false, false, false}, Paging{2, 5, true, true, true, true},
                            Paging{5, 5, true, true, false, false}}) {
        lb->getXtResponse(reply("player", p.page, p.pages, Json::array()));
        EXPECT_EQ(lb->firstPageButton->isEnabled(), p.first) << p.page << "/" << p.pages;
        EXPECT_EQ(lb->previousPageButton->isEnabled(), p.previous) << p.page << "/" << p.pages;
        EXPECT_EQ(lb->nextPageButton->isEnabled(), p.next) << p.page << "/" << p.pages;
        EXPECT_EQ(lb->lastPageButton->isEnabled(), p.last) << p.page << "/" << p.pages;
    }
    Json rows = Json::array();
    // Fifteen rows at positions 31 to 45 make a full third page. Ratings of 99.5 and 99.4 fall on
    // either side of rounding, giving "100" and "99".
    for (int i = 0; i < 15; ++i)
        rows.push_back({{"pos", 31 + i}, {"vxId", 100 + i}, {"pName", "P" + std::to_string(i)}, {"wins", 3}, {"losses", 1},
                        {"rating", i == 0 ? 99.5 : 99.4}});
    Json page3 = reply("player", 3, 5, rows);
    page3["rowToSelect"] = 37;
    lb->getXtResponse(page3);
    // rowToSelect is a board position, not a row index: 37 less the page's first position, 31,
    // gives row 6.
    EXPECT_EQ(lb->dg->selectedIndex(), 6);
    EXPECT_EQ(lb->dg->cellText(0, 4), "100");
    EXPECT_EQ(lb->dg->cellText(1, 4), "99");
    EXPECT_EQ(lb->pageCounter->text(), "3/5");
    page3["rowToSelect"] = 99;  // not on this page: the selection stays in range
    lb->getXtResponse(page3);
    // Position 99 would be row 68, so the selection stops at the last of the fifteen rows, 14.
    EXPECT_EQ(lb->dg->selectedIndex(), 14);

    // A page of another board than the one chosen arrived late: it shows as its own board.
    lb->getXtResponse(reply("member", 1, 1, Json::array({{{"pos", 1}, {"vxId", 1}, {"pName", "X"}}})));
    EXPECT_EQ(lb->dg->headerTexts()[4], "Last Online");
    EXPECT_EQ(lb->dg->length(), 1);

    // Member formats: never online, no play time; a hero without a known class.
    ASSERT_TRUE(chooseEntry(*lb->boardType, 2));
    // The server's own reply has to be in before the made-up page is fed, or it would replace
    // those rows.
    ASSERT_TRUE(live([&] { return promptTitle().empty() && lb->dg->headerTexts()[2] == "Games"; }));
    lb->getXtResponse(reply("member", 1, 1,
                            Json::array({{{"pos", 1}, {"vxId", 1}, {"pName", "X"}, {"totalPlayTime", 0}, {"lastOnline", 0}},
                                         {{"pos", 2}, {"vxId", 2}, {"pName", "Y"}, {"totalPlayTime", 90061}}})));
    EXPECT_EQ(lb->dg->cellText(0, 3), "N/A");
    EXPECT_EQ(lb->dg->cellText(0, 4), "Unknown");
    // 90061 seconds are 86400 + 3600 + 60 + 1, one of each unit; the text ends in a space.
    EXPECT_EQ(lb->dg->cellText(1, 3), "1d 1hr 1min 1s ");
    ASSERT_TRUE(chooseEntry(*lb->boardType, 1));
    ASSERT_TRUE(live([&] { return promptTitle().empty() && lb->dg->headerTexts()[2] == "Hero Name"; }));
    lb->getXtResponse(reply("hero", 1, 1,
                            Json::array({{{"pos", 1}, {"vxId", 1}, {"pName", "X"}, {"classId", 987654}, {"heroId", 5}}})));
    EXPECT_EQ(lb->dg->cellText(0, 2), "");

    // A row asks for that hero's statistics.
    lb->dg->setSelectedIndex(0);
    // rowSelected works from the grid's current selection, so the index is set first. The request
    // is counted at once, before a reply can clear it.
    lb->rowSelected();
    EXPECT_EQ(mu().client().pendingRequests("Game Stats"), 1);
}

// A member's road to the list of their recorded games, against a vexmoor-server of this
// build: the page asked for on entry, paging, and what a tap on each kind of row does.
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include "shell/screens/VX_ChatLobby.hpp"
#include "shell/screens/VX_GameListScreen.hpp"
#include "shell/screens/VX_LeaderboardScreen.hpp"
#include "shell/screens/gameListAssets/VX_GameRecord.hpp"

namespace {

using muroad::Json;

class GameListRoadTest : public muroad::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(server.createAccount("Wanderer", "Secret Pass"));
        ASSERT_TRUE(server.start());
    }
    std::shared_ptr<VX_GameListScreen> screen() {
        return std::dynamic_pointer_cast<VX_GameListScreen>(main().screenNamed("gameListScreen"));
    }
    void toHub() { ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir)); }
    void tapListRow(int index) {
        tapRow(*screen()->list, index);
        frames(2);
    }
    // A page of `count` running games from position `ll`, as the server would send it.
    static Json page(int numGames, int ll, int count, int status = 1, const std::string& version = "1.8.7") {
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({{"ID_GAME", ll + i}, {"s", status}, {"v", version}, {"aG", i % 2}, {"wT", 2},
                            {"players", Json::array({{{"id", 1}, {"n", "Wanderer"}}, {{"id", 2}, {"n", "Bo"}}})}});
        return {{"cmd", "Game List"}, {"numGames", numGames}, {"LL", ll}, {"LS", 30}, {"gameList", list}};
    }
};

}  // namespace

TEST_F(GameListRoadTest, MyGamesAsksTheServerAndPagesThroughTheRecords) {
    toHub();
    tap(*mu().multiplayerMenuScreen->gameListButton);
    auto list = screen();
    ASSERT_NE(list, nullptr);
    // On arrival it asks for the first page; the member has no games yet.
    ASSERT_TRUE(live([&] { return list->pageCounter->text() == "1-0 of 0"; }));
    EXPECT_EQ(main().activeScreen, list);
    EXPECT_EQ(list->gamesListHeader->text(), "Wanderer's Games");
    EXPECT_FALSE(list->previousPageButton->isEnabled());
    EXPECT_FALSE(list->nextPageButton->isEnabled());
    EXPECT_EQ(promptTitle(), "");  // the waiting prompt closed with the reply
    const int before = mu().client().pendingRequests("Game List");
    tap(*list->lastPageButton);  // nothing to page to
    EXPECT_EQ(mu().client().pendingRequests("Game List"), before);

    // Pages as the replies set them: counter, buttons and the active games kept.
    struct Row {
        int numGames, ll, count;
        const char* counter;
        bool previous, next;
    };
    for (const Row& r : {Row{31, 1, 30, "1-30 of 31", false, true}, Row{31, 31, 1, "31-31 of 31", true, false},
                         Row{30, 1, 30, "1-30 of 30", false, false}}) {
        list->receiveGameList(page(r.numGames, r.ll, r.count));
        EXPECT_EQ(list->pageCounter->text(), r.counter);
        EXPECT_EQ(list->previousPageButton->isEnabled(), r.previous) << r.counter;
        EXPECT_EQ(list->nextPageButton->isEnabled(), r.next) << r.counter;
        EXPECT_EQ(list->list->length(), r.count);
        EXPECT_EQ(main().activeGames().size(), static_cast<std::size_t>(r.count / 2)) << r.counter;
        shot(std::string("game_list_") + std::to_string(r.ll));
    }
    // Exactly 30 games: last asks for position 1; with 31 it asks for 31.
    list->receiveGameList(page(30, 1, 30));
    tap(*list->lastPageButton);
    EXPECT_EQ(list->lowerLimit, 1);
    ASSERT_TRUE(live([&] { return list->pageCounter->text() == "1-0 of 0"; }));  // the server's real answer
    list->receiveGameList(page(31, 1, 30));
    tap(*list->lastPageButton);
    EXPECT_EQ(list->lowerLimit, 31);
    ASSERT_TRUE(live([&] { return promptTitle() == ""; }));
    EXPECT_TRUE(main().activeGames().empty());  // an empty page empties them too
}

TEST_F(GameListRoadTest, EachKindOfRowLeadsWhereItShould) {
    toHub();
    tap(*mu().multiplayerMenuScreen->gameListButton);
    auto list = screen();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(live([&] { return list->pageCounter->text() == "1-0 of 0"; }));
    struct Row {
        int status;
        const char* version;
        const char* title;
    };
    for (const Row& r : {Row{-1, "1.8.7", "Still Searching"}, Row{-3, "1.8.7", "Invitation Declined"},
                         Row{-2, "0.0.1", "Version Mismatch"}, Row{1, "0.0.1", "Version Mismatch"}}) {
        list->receiveGameList(page(1, 1, 1, r.status, r.version));
        tapListRow(0);
        EXPECT_EQ(promptTitle(), r.title) << r.status << " " << r.version;
        ASSERT_TRUE(tapPromptButton("OK"));
    }
    // A running game is asked for by id; this server has no such game and says so.
    list->receiveGameList(page(1, 1, 1, 1));
    tapListRow(0);
    ASSERT_TRUE(live([&] { return promptTitle() == "Load Game Error"; }));
    ASSERT_TRUE(tapPromptButton("OK"));
    // An invitation opens through "LoadInvite"; unknown here as well.
    list->receiveGameList(page(1, 1, 1, -2));
    tapListRow(0);
    ASSERT_TRUE(live([&] { return promptTitle() == "LoadInvite Error"; }));
}

TEST_F(GameListRoadTest, LoadByIdSendsNothingWithoutAnIdAndTheIndexDefaultsToZero) {
    toHub();
    main().showPrompt("VX_LoadGamePrompt", "Load Game", "Input the record ID # of the game you wish to load.");
    auto* prompt = dynamic_cast<VX_LoadGamePrompt*>(main().activePrompt.get());
    ASSERT_NE(prompt, nullptr);
    tap(*prompt->okButton);
    EXPECT_EQ(promptTitle(), "Load Game");  // still open, nothing sent
    EXPECT_EQ(mu().client().pendingRequests("Load Game"), 0);
    prompt->gameIdToLoad->setText("77");
    tap(*prompt->okButton);
    EXPECT_EQ(mu().client().pendingRequests("Load Game"), 1);
    ASSERT_TRUE(live([&] { return promptTitle() == "Load Game Error"; }));
}

TEST_F(GameListRoadTest, TheChatLobbysModuleButtonsLeadToTheGamesAndTheLeaderboards) {
    toHub();
    tap(*mu().multiplayerMenuScreen->chatLobbyButton);
    ASSERT_TRUE(live([&] { return main().activeScreen == mu().chatRoomScreen; }));
    frames(60);
    tap(*mu().chatRoomScreen->gameListButton);
    ASSERT_TRUE(live([&] { return main().activeScreen == screen() && screen()->pageCounter->text() == "1-0 of 0"; }));
    frames(60);
    tap(*screen()->lobbyButton);  // back to the gateway, the chat lobby
    ASSERT_TRUE(live([&] { return main().activeScreen == mu().chatRoomScreen; }));
    frames(60);
    tap(*mu().chatRoomScreen->leaderboardButton);
    ASSERT_TRUE(live([&] { return main().activeScreen == main().screenNamed("leaderboardScreen"); }));
}

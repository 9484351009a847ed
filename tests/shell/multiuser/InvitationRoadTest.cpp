// An invitation game between three members, each on a program of their own started one
// after the other against a vexmoor-server of this build: the organiser invites two friends
// from the lobby and sends, one friend accepts and the other declines from their game lists,
// and the server's record and every member's list follow each answer.
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_GameOptions.hpp"
#include "shell/lobby/VX_LobbyPanels.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/lobby/VX_SlotEditor.hpp"
#include "shell/screens/VX_GameListScreen.hpp"
#include "shell/screens/VX_MultiplayerGameScreen.hpp"
#include "shell/screens/gameListAssets/VX_GameRecord.hpp"
#include "shell/screens/multiplayerGameScreenAssets/VX_MultiplayerGameOptions.hpp"

namespace {

using muroad::Json;

class InvitationRoadTest : public muroad::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        for (const char* name : {"Ardent", "Bodric", "Cidonia"}) ASSERT_TRUE(server.createAccount(name, "pass " + std::string(name)));
        ASSERT_TRUE(server.start());
        // Ardent's friends, each request answered.
        muroad::Bare ar, bo, ci;
        ASSERT_GT(ar.logIn(server.port, "Ardent", "pass Ardent").value("vxId", 0), 0);
        ASSERT_GT(bo.logIn(server.port, "Bodric", "pass Bodric").value("vxId", 0), 0);
        ASSERT_GT(ci.logIn(server.port, "Cidonia", "pass Cidonia").value("vxId", 0), 0);
        ids = {ar.vxId(), bo.vxId(), ci.vxId()};
        for (const auto& [friendName, other] : {std::pair<const char*, muroad::Bare*>{"Bodric", &bo}, {"Cidonia", &ci}}) {
            ASSERT_EQ(ar.request("Add Friend", {{"n", friendName}, {"vxId", ar.vxId()}, {"fId", -1}}).value("error", "?"), "");
            ASSERT_EQ(other->request("Add Friend", {{"vxId", other->vxId()}, {"fId", ar.vxId()}}).value("error", "?"), "");
        }
    }
    bool logIn(const std::string& name) { return logInToHub(name, "pass " + name, storeFor(name)); }
    VX_GameLobby& lobby() { return *mu().gameOptionsScreen; }
    std::shared_ptr<VX_GameListScreen> gameList() {
        return std::dynamic_pointer_cast<VX_GameListScreen>(main().screenNamed("gameListScreen"));
    }
    // The game list shown with its one row, the waiting prompt gone.
    std::shared_ptr<VX_GameRecord> onlyRow() {
        auto list = gameList();
        if (!list || !live([&] {
                return main().activeScreen == list && list->list->dataProvider() &&
                       list->list->dataProvider()->length() == 1 && !main().hasActivePrompt();
            })) {
            ADD_FAILURE() << "no list of one game: screen " << main().fieldOf(main().activeScreen.get()) << ", rows "
                          << (list && list->list->dataProvider() ? list->list->dataProvider()->length() : -1)
                          << ", prompt \"" << promptTitle() << "\"";
            return nullptr;
        }
        frames(60);
        return std::dynamic_pointer_cast<VX_GameRecord>(list->list->dataProvider()->items().front()->source);
    }
    std::shared_ptr<VX_GameRecord> openGameList() {
        tap(*mu().multiplayerMenuScreen->gameListButton);
        return onlyRow();
    }
    // A free slot of the organiser's lobby given to a friend: the slot's "Invite" action,
    // then the friend picked in the invitation prompt.
    void inviteInto(int box, const std::string& friendName) {
        tap(lobby().playerBox(box));
        ASSERT_TRUE(lobby().activeSlotEditor) << "no editor for slot " << box;
        auto& actions = lobby().playerBox(box).pSlotOptionDP;
        const auto invite = std::find(actions.begin(), actions.end(), "Invite");
        ASSERT_NE(invite, actions.end());
        ASSERT_TRUE(chooseEntry(*lobby().activeSlotEditor->pSlotOption, static_cast<int>(invite - actions.begin())));
        auto* prompt = dynamic_cast<VX_InvitePlayerPrompt*>(main().activePrompt.get());
        ASSERT_NE(prompt, nullptr) << promptTitle();
        int entry = -1;
        for (int i = 0; i < prompt->friendSelector->length(); ++i)
            if (prompt->friendSelector->getItemAt(i)->label == friendName) entry = i;
        ASSERT_GE(entry, 0) << friendName << " is not among the friends";
        ASSERT_TRUE(chooseEntry(*prompt->friendSelector, entry));  // the tap on the entry invites
        EXPECT_FALSE(main().hasActivePrompt()) << promptTitle();
        if (lobby().activeSlotEditor) tap(*lobby().activeSlotEditor->acceptButton);
        frames(5);
    }
    // The answers of the record's players as the server keeps them: account id to `ia`.
    std::map<std::int64_t, int> answers(const Json& entry) {
        std::map<std::int64_t, int> out;
        for (const auto& p : entry.value("players", Json::array())) out[p.value("id", std::int64_t{0})] = p.value("ia", -9);
        return out;
    }
    // The one game of a member's list, asked on a plain client (the server ends a program's
    // session of that member: one session an account).
    Json recordOf(const std::string& name) {
        muroad::Bare member;
        member.logIn(server.port, name, "pass " + name);
        const Json page = member.request("Game List", {{"vxId", member.vxId()}, {"LL", 1}});
        const auto& games = page.value("gameList", Json::array());
        return games.size() == 1 ? games[0] : Json::object();
    }

    std::array<std::int64_t, 3> ids{};
};

}  // namespace

TEST_F(InvitationRoadTest, TwoFriendsInvitedOneAcceptsTheOtherDeclinesAndEveryListFollows) {
    // Ardent organises: the hub's Invite Friends, a map for three, a friend into slots 2 and 3.
    ASSERT_TRUE(logIn("Ardent"));
    tap(*mu().multiplayerMenuScreen->newGameButton);
    auto hub = std::dynamic_pointer_cast<VX_MultiplayerGameScreen>(main().screenNamed("multiplayerGameScreen"));
    ASSERT_TRUE(onScreen(hub));
    tap(*hub->multiplayerOptions->inviteFriendsButton);
    ASSERT_TRUE(onScreen(main().screenNamed("gameOptionsScreen")));
    ASSERT_TRUE(live([&] { return mu().friendsList.size() == 2 && !main().hasActivePrompt(); }));  // "Get Friends"
    auto& options = lobby().gameOptionsEditor();
    int forThree = -1;
    for (int i = 0; i < static_cast<int>(options.mapList().size()) && forThree < 0; ++i)
        if (options.mapList()[static_cast<std::size_t>(i)].maxPlayers >= 3) forThree = i;
    ASSERT_GE(forThree, 0);
    options.selectMap(forThree);
    options.acceptGameOptionChanges();
    frames(5);
    inviteInto(2, "Bodric");
    inviteInto(3, "Cidonia");
    EXPECT_EQ(lobby().playerBox(2).playerName(), "Bodric");
    EXPECT_EQ(lobby().playerBox(3).playerName(), "Cidonia");
    shot("invitation_lobby");
    auto* panels = dynamic_cast<VX_LobbyInvitationsPart*>(&lobby().invitations());
    ASSERT_TRUE(panels && panels->asyncOptions && panels->asyncOptions->parent());
    tap(*panels->asyncOptions->sendInviteButton);
    std::set<std::string> seen;
    ASSERT_TRUE(live([&] {
        seen.insert(promptTitle());
        return promptTitle() == "Invitation Sent";
    })) << promptTitle();
    frames(30);  // any late answer of the server would show now
    seen.insert(promptTitle());
    for (const auto& title : seen) EXPECT_EQ(title.find("Error"), std::string::npos) << title;
    EXPECT_EQ(main().activePrompt->messageText(),
              "Your game invitation has been sent. The game will begin when all players have accepted the invitation.");
    ASSERT_EQ(main().activePrompt->buttons().size(), 1u);
    ASSERT_TRUE(tapPromptButton("OK"));
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));

    // The server keeps one invitation: the organiser has answered, both friends have not.
    Json record = recordOf("Bodric");
    ASSERT_EQ(record.value("s", 0), -2) << record.dump();
    const int gameId = record.value("ID_GAME", 0);
    EXPECT_EQ(answers(record), (std::map<std::int64_t, int>{{ids[0], 1}, {ids[1], -1}, {ids[2], -1}}));
    auto row = openGameList();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->gameStatus->text(), "Awaiting invitation response...");

    // Bodric finds it in his list, in gold, opens it in the lobby and accepts.
    ASSERT_TRUE(logIn("Bodric"));
    row = openGameList();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->gameStatus->text(), "You've been invited to play!");
    EXPECT_EQ(row->gameStatus->defaultTextFormat().color, 0xFFCC00u);
    shot("invitation_row");
    tapRow(*gameList()->list, 0);
    ASSERT_TRUE(onScreen(main().screenNamed("gameOptionsScreen")));
    ASSERT_TRUE(live([&] { return !main().hasActivePrompt(); }));
    EXPECT_EQ(main().gameRecordId(), gameId);
    EXPECT_EQ(lobby().myPlayerBoxNumber, 2) << "his own slot, found by his account id";
    EXPECT_EQ(lobby().playerBox(1).playerName(), "Ardent");
    EXPECT_EQ(lobby().playerBox(3).playerName(), "Cidonia");
    EXPECT_FALSE(lobby().startGameButton->visible);
    auto* panels2 = dynamic_cast<VX_LobbyInvitationsPart*>(&lobby().invitations());
    ASSERT_TRUE(panels2 && panels2->inviteOptions && panels2->inviteOptions->parent());
    shot("invitation_answer");
    tap(*panels2->inviteOptions->acceptButton);
    ASSERT_TRUE(live([&] { return promptTitle() == "Invitation Accepted"; })) << promptTitle();
    ASSERT_TRUE(tapPromptButton("OK"));
    row = onlyRow();  // back in his list
    ASSERT_TRUE(row);
    EXPECT_EQ(row->gameStatus->text(), "Awaiting invitation response...");
    EXPECT_EQ(row->gameStatus->defaultTextFormat().color, 0x999999u);
    record = recordOf("Cidonia");
    EXPECT_EQ(record.value("s", 0), -2);
    EXPECT_EQ(answers(record), (std::map<std::int64_t, int>{{ids[0], 1}, {ids[1], 1}, {ids[2], -1}}));

    // Cidonia declines: the game is declined for everybody.
    ASSERT_TRUE(logIn("Cidonia"));
    row = openGameList();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->gameStatus->text(), "You've been invited to play!");
    tapRow(*gameList()->list, 0);
    ASSERT_TRUE(onScreen(main().screenNamed("gameOptionsScreen")));
    ASSERT_TRUE(live([&] { return !main().hasActivePrompt(); }));
    EXPECT_EQ(lobby().myPlayerBoxNumber, 3);
    auto* panels3 = dynamic_cast<VX_LobbyInvitationsPart*>(&lobby().invitations());
    ASSERT_TRUE(panels3 && panels3->inviteOptions);
    tap(*panels3->inviteOptions->declineButton);
    ASSERT_TRUE(live([&] { return promptTitle() == "Invitation Declined"; })) << promptTitle();
    ASSERT_TRUE(tapPromptButton("OK"));
    row = onlyRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->gameStatus->text(), "Invitation Declined");
    for (const char* member : {"Ardent", "Bodric", "Cidonia"}) {
        record = recordOf(member);
        EXPECT_EQ(record.value("s", 0), -3) << member;
        EXPECT_EQ(answers(record), (std::map<std::int64_t, int>{{ids[0], 1}, {ids[1], 1}, {ids[2], 0}})) << member;
    }

    // The organiser's list shows it declined, and a tap explains it.
    ASSERT_TRUE(logIn("Ardent"));
    row = openGameList();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->gameStatus->text(), "Invitation Declined");
    tapRow(*gameList()->list, 0);
    frames(2);
    EXPECT_EQ(promptTitle(), "Invitation Declined");
}

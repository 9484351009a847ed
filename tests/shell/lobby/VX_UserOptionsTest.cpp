// The lobby's users panel offline: which buttons the host has, that nothing is sent
// without a selected row, the commands' records and the ban questions. The commands'
// effects between clients are tested against a real server in the live lobby road.
#include "shell/ProgramTestKit.hpp"

#include "foundation/Utils.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "shell/lobby/VX_UserOptions.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/screens/VX_ChatLobby.hpp"

namespace {

class UserOptionsTest : public vxtest::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        startProgram();
        ASSERT_TRUE(waitForTitle());
        list = std::make_shared<Zeph_TouchList>();
        list->setListRowHeight(52);
        list->setSize(680, 184);
        for (const auto& [name, id, vxId] : std::vector<std::tuple<std::string, int, std::string>>{
                 {"Ama", 4, "12"}, {"Guest_7", 9, "0"}, {"Ondrel <i>", 11, "31"}}) {
            auto row = platform::ListItem::make(name, id);
            row->fields["userName"] = name;
            row->fields["vxId"] = vxId;
            list->addItem(row);
        }
        panel = std::make_shared<VX_UserOptions>(*main().multiuser->chatRoomScreen, list);
        panel->addChild(list);
        main().launchScreen->addChild(panel);
        // What reaches the router for the three commands a handler answers.
        for (const char* type : {"makePlayer", "makeSpectator", "mH"})
            main().lobbyCommandHandlers[type] = [this](FlatRecord& r) { routed.push_back(Utils::objectToString(r)); };
        frames(2);
    }
    void TearDown() override {
        panel.reset();
        list.reset();
        ProgramTest::TearDown();
    }
    std::shared_ptr<Zeph_TouchList> list;
    std::shared_ptr<VX_UserOptions> panel;
    std::vector<std::string> routed;
};

}  // namespace

TEST_F(UserOptionsTest, HostButtonsActOnTheSelectedRowOnlyAndOnlyForTheHost) {
    EXPECT_FALSE(panel->makeHostButton->isEnabled());
    tap(*panel->makeHostButton);
    EXPECT_TRUE(routed.empty());

    panel->enableGameHostUserButtons();
    for (auto* b : {&panel->makePlayerButton, &panel->makeSpectatorButton, &panel->makeHostButton}) tap(**b);
    EXPECT_TRUE(routed.empty()) << "no row selected";

    list->setSelectedIndex(0);
    tap(*panel->makePlayerButton);
    tap(*panel->makeSpectatorButton);
    tap(*panel->makeHostButton);
    // Offline the room id is -1; the user id is the row's room user id.
    EXPECT_EQ(routed, (std::vector<std::string>{"cT=makePlayer|userId=4|roomId=-1", "cT=makeSpectator|userId=4|roomId=-1",
                                                "cT=mH|userId=4|roomId=-1"}));
    panel->disableGameHostUserControls();
    tap(*panel->makeHostButton);
    EXPECT_EQ(routed.size(), 3u);
}

// The chosen user stays chosen while others join, leave and are sorted about it in the room's
// list: a user joining just before the host taps "Make Game Host" must not be the one made host.
TEST_F(UserOptionsTest, TheChoiceStaysOnItsUserWhileOthersJoinAndLeave) {
    auto& room = *main().multiuser->chatRoomScreen;
    ASSERT_TRUE(room.userList);
    room.clearUsersList();
    for (const auto& [name, id] :
         std::vector<std::pair<std::string, int>>{{"Corvin", 3}, {"Harrow", 1}, {"Ilse", 2}})
        room.addUser(name, id, {});
    room.sortUsers();
    auto users = std::make_shared<VX_UserOptions>(room, room.userList);
    main().launchScreen->addChild(users);
    users->enableGameHostUserButtons();
    room.userList->setSelectedIndex(2);  // Ilse
    room.addUser("Guest1", 7, {});       // joins, and is sorted in above her
    room.sortUsers();
    room.removeUser(3);  // Corvin leaves, from above her
    room.sortUsers();
    ASSERT_NE(room.userList->selectedItem(), nullptr);
    EXPECT_EQ(room.userList->selectedItem()->field("userName").text(), "Ilse");
    tap(*users->makeHostButton);
    EXPECT_EQ(routed, (std::vector<std::string>{"cT=mH|userId=2|roomId=-1"}));
    // Once she has gone, nobody is chosen and nothing is sent.
    room.removeUser(2);
    room.sortUsers();
    EXPECT_EQ(room.userList->selectedIndex(), -1);
    tap(*users->makeHostButton);
    EXPECT_EQ(routed.size(), 1u);
    main().launchScreen->removeChild(users.get());
}

TEST_F(UserOptionsTest, BanAsksAboutGuestsAndMembersAndCancelSendsNothing) {
    panel->enableGameHostUserButtons();
    list->setSelectedIndex(1);
    tap(*panel->banButton);
    EXPECT_EQ(promptTitle(), VX_UserOptions::kBanGuestsTitle);
    EXPECT_EQ(main().activePrompt->messageText(),
              "Since this user is a guest, banning them will prevent all guests from joining your game.  Are you "
              "sure you want to do this?");
    ASSERT_TRUE(tapPromptButton("Cancel"));
    frames(2);
    list->setSelectedIndex(2);
    tap(*panel->banButton);
    EXPECT_EQ(promptTitle(), "Ban User?");
    EXPECT_EQ(VX_UserOptions::banUserMessage("Ondrel &lt;i&gt;"),
              "Are you sure you want to permanately ban \"Ondrel &lt;i&gt;\" from this game?");
    EXPECT_NE(main().activePrompt->messageText().find("Ondrel <i>"), std::string::npos);  // shown as text
    ASSERT_TRUE(tapPromptButton("Cancel"));
    frames(2);
    EXPECT_TRUE(routed.empty());
}

TEST_F(UserOptionsTest, APlayerOfARunningBattleCannotBeBanned) {
    main().launchScreen->removeChild(panel.get());  // it would cover the title's buttons
    ASSERT_TRUE(openSinglePlayerMenu());
    ASSERT_TRUE(startQuickBattle());
    const auto players = main().engine()->humanPlayersList();
    ASSERT_FALSE(players.empty());
    panel->banUser(3, 12, players.front());
    EXPECT_EQ(promptTitle(), "Cannot Ban Player");
    EXPECT_EQ(main().activePrompt->messageText(),
              "You are not allowed to ban users who are players in the game once that game has started, only "
              "spectators.");
    main().hidePrompt();
    frames(2);
    panel->banUser(3, 12, "A Spectator");  // spectators of a running battle can be banned
    EXPECT_EQ(promptTitle(), "Ban User?");
}

TEST(UserOptionsRecords, CommandsAndBannedIds) {
    EXPECT_EQ(Utils::objectToString(VX_UserOptions::command("bootPlayer", 7, 3)), "cT=bootPlayer|userId=7|roomId=3");
    struct Case {
        std::string current;
        std::int64_t id;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{{"x", 12, "x,12"}, {"", 12, "x,12"}, {"x,12", 0, "x,12,0"}})
        EXPECT_EQ(VX_UserOptions::bannedIdsWith(c.current, c.id), c.expected) << c.current;
}

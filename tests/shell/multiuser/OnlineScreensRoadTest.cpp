// The online screens as a member meets them, against a vexmoor-server of this build: web
// links that open in the browser, answers that show at once, lists that say they are empty,
// the badge, the busy animation and the boards' selection.
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include <cmath>

#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_DataGrid.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/window/Desktop.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/mapEditor/VX_GridEditor.hpp"
#include "shell/lobby/VX_GameOptions.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/prompts/VX_AccountPrompts.hpp"
#include "shell/prompts/VX_RoomPrompts.hpp"
#include "shell/screens/VX_ChatLobby.hpp"
#include "shell/screens/VX_FindingPlayerScreen.hpp"
#include "shell/screens/VX_GameListScreen.hpp"
#include "shell/screens/VX_LaunchScreen.hpp"
#include "shell/screens/VX_LeaderboardScreen.hpp"
#include "shell/screens/VX_MapEditorScreen.hpp"
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_LoginForm.hpp"
#include "shell/VX_SplashClips.hpp"
#include "shell/screens/VX_MyAccountScreen.hpp"
#include "shell/screens/myAccountScreenAssets/VX_MyAccountOptions.hpp"

namespace {

using muroad::Json;

// The desktop around the window, keeping the pages it was asked to open.
class RecordingDesktop : public platform::Desktop::Backend {
public:
    bool keepAwake(bool) override { return true; }
    // Answers as if a browser had opened, so the program takes its success path and no real page
    // comes up on the machine that runs the tests.
    bool openUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    bool hasScreenKeyboard() const override { return false; }
    std::vector<std::string> opened;
};

// The contrast of two colours (0xRRGGBB) as screens are judged by: 1 (none) to 21.
double contrast(std::uint32_t a, std::uint32_t b) {
    // Each channel byte is scaled to 0..1, turned from its gamma-coded value into linear light and
    // weighted by how bright the eye finds it. The weights sum to 1, so black gives 0 and white 1.
    auto luminance = [](std::uint32_t c) {
        auto channel = [](double v) {
            v /= 255;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel((c >> 16) & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) + 0.0722 * channel(c & 0xFF);
    };
    const double la = luminance(a), lb = luminance(b);
    // Taking the larger value first makes the order of the arguments irrelevant, and 0.05 keeps
    // the divisor above zero for black. White on 0x777777 gives 1.05 / 0.234, about 4.48, just
    // short of the 4.5 asked for below.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Puts two member accounts, a running server and a recording desktop around each test. The program
// plays Wanderer through its screens, while `other` acts as Amber by plain requests, without
// screens.
class OnlineScreensRoadTest : public muroad::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        for (const char* name : {"Wanderer", "Amber"}) ASSERT_TRUE(server.createAccount(name, "Secret Pass"));
        ASSERT_TRUE(server.start());
        desktop = std::make_shared<RecordingDesktop>();
        // install() hands back the backend that was in place. It is kept so that TearDown can
        // restore it, as the desktop is shared by the whole process.
        previousDesktop = platform::Desktop::install(desktop);
    }
    void TearDown() override {
        platform::Desktop::install(previousDesktop);
        RoadTest::TearDown();
    }
    // The second member's client has its events dispatched here too, so that it keeps up while a
    // test waits on the program's screens.
    void betweenFrames() override { other.client.dispatchEvents(); }
    std::shared_ptr<platform::BitmapData> screen() {
        // Two frames let changes just made reach the display before it is drawn. The image has the
        // stage's size, so stage coordinates serve directly as pixel coordinates.
        frames(2);
        return platform::renderToImage(program->stage(), 800, 480);
    }
    template <class T>
    std::shared_ptr<T> screenAs(const char* field) {
        // Gives null when the screen is of another type than T.
        return std::dynamic_pointer_cast<T>(main().screenNamed(field));
    }
    // A stroke over board squares: pressed on the first, dragged over the rest, released.
    void stroke(platform::DisplayObject& board, const std::vector<std::pair<int, int>>& squares) {
        // Squares are 44 units wide and the pointer aims at their centres: square {2, 0} gives 44
        // * 2 + 22 = 110 across and 22 down, then moved to stage coordinates. The list must not be
        // empty, since its first and last entries are used unasked.
        auto at = [&](std::pair<int, int> s) { return board.localToGlobal({44.0 * s.first + 22, 44.0 * s.second + 22}); };
        auto first = at(squares.front());
        program->stage().pointerMove(first.x, first.y);
        program->stage().pointerDown(first.x, first.y);
        for (std::size_t i = 1; i < squares.size(); ++i) {
            auto p = at(squares[i]);
            program->stage().pointerMove(p.x, p.y);
        }
        auto last = at(squares.back());
        // The release comes at the last square, where the drag ended. With a single square, press
        // and release fall on the same point.
        program->stage().pointerUp(last.x, last.y);
        frames(1);
    }
    // The screen has come in (the one before it has left first), its slide is over and the
    // waiting prompt of what it asked for on arrival is gone.
    bool arrivedAt(const std::shared_ptr<VX_Screen>& s) {
        // Input is checked along with the screen, since a tap is of no use while the screen does
        // not take any.
        if (!live([&] { return main().activeScreen == s && s->stage() && s->takesInput(); })) return false;
        frames(45);
        // Waiting for the three list requests as well as the prompt means that a later check of a
        // list's length reads the answered list. Otherwise a length of 0 could just mean that the
        // answer is still on its way.
        return live([&] { return promptTitle().empty() && mu().client().pendingRequests("Get Friends") == 0 &&
                                 mu().client().pendingRequests("Game List") == 0 &&
                                 mu().client().pendingRequests("Leaderboard") == 0; });
    }

    std::shared_ptr<RecordingDesktop> desktop;
    std::shared_ptr<platform::Desktop::Backend> previousDesktop;
    muroad::Bare other;
};

}  // namespace

TEST_F(OnlineScreensRoadTest, TheHubsAndTheMapEditorsWebLinksOpenInTheBrowser) {
    ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir));
    auto& hub = *mu().multiplayerMenuScreen;
    // The buttons are tapped only once the hub has settled and takes input.
    ASSERT_TRUE(arrivedAt(mu().multiplayerMenuScreen));
    tap(*hub.forumsButton);
    tap(*hub.guideButton);
    tap(*hub.mapEditorButton);
    ASSERT_TRUE(arrivedAt(mu().mapEditorScreen));
    tap(*mu().mapEditorScreen->helpButton);
    // The whole list is compared, so a page opened twice, a page too many or another order fails
    // too. The map editor button adds nothing to it, because it leads to a screen of the program.
    EXPECT_EQ(desktop->opened, (std::vector<std::string>{"https://vexmoor.example/forums", VX_Menu::kHowToPlayPage,
                                                         "https://vexmoor.example/map-editor-help"}));
}

// The product logo over the login form and at the top right of the chat lobby, inside the stage.
TEST_F(OnlineScreensRoadTest, TheAccessScreenAndTheChatLobbyShowTheProductLogo) {
    ASSERT_TRUE(toAccessScreen(storeDir));
    auto access = mu().multiplayerAccessScreen;
    ASSERT_TRUE(live([&] { return access->stage() && access->takesInput(); }));
    frames(45);
    // Measured in stage coordinates. The width above 100 rules out a logo that is placed correctly
    // but has no picture or hardly any size.
    auto inside = [](const platform::DisplayObject& logo) {
        const auto b = logo.getBounds(logo.stage());
        return logo.visible && logo.stage() && b.width > 100 && b.x >= 0 && b.y >= 0 && b.x + b.width <= 800 &&
               b.y + b.height <= 480;
    };
    EXPECT_TRUE(inside(*access->vexmoorLogo));
    const auto logoBox = access->vexmoorLogo->getBounds(access->vexmoorLogo->stage());
    const auto formBox = access->loginForm->getBounds(access->loginForm->stage());
    // y grows downwards, so the logo's lower edge must not pass the form's upper edge.
    EXPECT_LE(logoBox.y + logoBox.height, formBox.y);
    shot("access_logo");

    auto& form = *access->loginForm;
    form.username->setText("Wanderer");
    form.password->setText("Secret Pass");
    tap(*form.loginButton);
    // Logging in through the form brings this prompt first, and the hub follows once it is
    // answered.
    ASSERT_TRUE(live([&] { return promptTitle() == "Registration Successful"; }));
    ASSERT_TRUE(tapPromptButton("OK"));
    ASSERT_TRUE(arrivedAt(mu().multiplayerMenuScreen));
    tap(*mu().multiplayerMenuScreen->chatLobbyButton);
    ASSERT_TRUE(arrivedAt(mu().chatRoomScreen));
    auto& lobby = *mu().chatRoomScreen;
    EXPECT_TRUE(inside(*lobby.vexmoorLogo));
    const auto chatLogo = lobby.vexmoorLogo->getBounds(lobby.vexmoorLogo->stage());
    // Its bottom on the navigation row's bottom, clear of the row's last button.
    EXPECT_NEAR(chatLogo.y + chatLogo.height, lobby.layout.navButtonBlockHeight, 1);
    const auto editor = lobby.mapEditorButton->getBounds(lobby.mapEditorButton->stage());
    // The logo must begin where the map editor button ends or further right, so the two never
    // overlap.
    EXPECT_GE(chatLogo.x, editor.x + editor.width);
    shot("chat_lobby_logo");
}

TEST_F(OnlineScreensRoadTest, AFriendAskedForIsListedAtOnceAndAnEmptyListSaysSo) {
    ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir));
    tap(*mu().multiplayerMenuScreen->myAccountButton);
    auto account = screenAs<VX_MyAccountScreen>("myAccountScreen");
    ASSERT_TRUE(arrivedAt(account));
    frames(2);
    EXPECT_EQ(account->friendsList->length(), 0);
    EXPECT_TRUE(account->friendsList->showsEmptyText());
    // One check says that a text is shown, this one that it is the sentence meant for a list
    // without friends.
    EXPECT_EQ(account->friendsList->emptyText(), VX_MyAccountScreen::kNoFriends);

    tap(*account->options->addFriendButton);
    // A plain pointer into the active prompt, which stays the owner; it is null when another kind
    // of prompt is up.
    auto* prompt = dynamic_cast<VX_AddFriendPrompt*>(main().activePrompt.get());
    ASSERT_NE(prompt, nullptr);
    prompt->searchForPlayerName->setText("Amber");
    ASSERT_TRUE(tapPromptButton("OK"));
    // No Refresh: the row comes with the answer.
    ASSERT_TRUE(live([&] { return account->friendsList->length() == 1; }))
        << "pending Add Friend " << mu().client().pendingRequests("Add Friend");
    // The row's "n" field holds the name, so this shows that the row is Amber and not just some
    // row.
    EXPECT_EQ(account->friendsList->getItemAt(0)->field("n").text(), "Amber");
    frames(2);
    EXPECT_FALSE(account->friendsList->showsEmptyText());
    shot("account_friend_added");
}

TEST_F(OnlineScreensRoadTest, EmptyGameListAndBoardSayTheyAreEmpty) {
    ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir));
    tap(*mu().multiplayerMenuScreen->gameListButton);
    auto games = screenAs<VX_GameListScreen>("gameListScreen");
    ASSERT_TRUE(arrivedAt(games));
    frames(2);
    EXPECT_EQ(games->list->length(), 0);
    EXPECT_TRUE(games->list->showsEmptyText());
    EXPECT_EQ(games->list->emptyText(), VX_GameListScreen::kNoGames);
    shot("game_list_empty");
    {
        // The header "Wanderer's Games" stands in the middle of the stage.
        const auto image = screen();
        const auto box = games->gamesListHeader->getBounds(games->gamesListHeader->stage());
        // Both start outside the image, so the first bright pixel sets both of them; a right edge
        // still at -1 means that no lettering was found.
        int left = 800, right = -1;
        // The scan is cut to the 800 x 480 image, as the header's box may reach beyond it.
        for (int y = int(box.y); y < int(box.y + box.height) && y < 480; ++y)
            for (int x = std::max(0, int(box.x)); x < std::min(800, int(box.x + box.width)); ++x) {
                const std::uint32_t c = image->getPixel(x, y);
                // More than 200 in all three channels picks the near-white letters and leaves out
                // coloured or dark background.
                if (((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200)
                    left = std::min(left, x), right = std::max(right, x);
            }
        ASSERT_GE(right, 0);
        // Letters from 310 to 490 would give 400, the middle of the stage. Measuring the drawn
        // pixels tests the lettering itself, which may sit off centre in its box; 4 pixels are
        // allowed for uneven letter edges.
        EXPECT_NEAR((left + right) / 2.0, 400, 4) << left << ".." << right;
    }

    // The hero board holds nobody before any battle was recorded.
    tap(*games->lobbyButton);
    ASSERT_TRUE(arrivedAt(mu().multiplayerMenuScreen));
    tap(*mu().multiplayerMenuScreen->leaderboardButton);
    auto boards = screenAs<VX_LeaderboardScreen>("leaderboardScreen");
    ASSERT_TRUE(arrivedAt(boards));
    ASSERT_TRUE(chooseEntry(*boards->boardType, 1));
    // The third header tells that the hero board has arrived, which an empty list alone could not.
    // The size is tested first, so that index 2 exists when it is read.
    ASSERT_TRUE(live([&] { return boards->dg->headerTexts().size() == 5 && boards->dg->headerTexts()[2] == "Hero Name" &&
                                  promptTitle().empty(); }));
    frames(2);
    EXPECT_EQ(boards->dg->length(), 0);
    EXPECT_TRUE(boards->dg->showsEmptyText());
}

TEST_F(OnlineScreensRoadTest, ALatePageOfAnotherBoardShowsAsItsOwnBoardAndTheSelectedRowCanBeRead) {
    ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir));
    tap(*mu().multiplayerMenuScreen->leaderboardButton);
    auto boards = screenAs<VX_LeaderboardScreen>("leaderboardScreen");
    ASSERT_TRUE(arrivedAt(boards));
    ASSERT_TRUE(chooseEntry(*boards->boardType, 2));  // the member directory lists both members
    // Two rows are the two accounts made in SetUp, so the directory has been answered in full.
    ASSERT_TRUE(live([&] { return boards->dg->length() == 2 && promptTitle().empty(); }));
    // The first row is selected; its white text must stand out from the band that marks it.
    const auto image = screen();
    // The sample lies 2 units in from the left and 2 below the header: in the first row, near its
    // corner, where the band is to be expected rather than lettering.
    const auto rowTop = boards->dg->localToGlobal({2, boards->dg->headerHeight() + 2.0});
    const std::uint32_t band = image->getPixel(static_cast<int>(rowTop.x), static_cast<int>(rowTop.y));
    EXPECT_GE(contrast(band, 0xFFFFFF), 4.5) << std::hex << band;
    shot("leaderboard_selected");

    // A page of the rating board asked for before the player went on to the directory.
    boards->getXtResponse({{"cmd", "Leaderboard"},
                           {"boardType", "player"},
                           {"pageNum", 1},
                           {"numPages", 1},
                           {"leaderboard", Json::array({{{"pos", 1}, {"vxId", 7}, {"pName", "Amber"}, {"wins", 3},
                                                         {"losses", 1}, {"rating", 1510.5}}})}});
    // The columns follow the board named in the reply and not the one chosen in the box; rating
    // rows under the directory's headers would be misread.
    EXPECT_EQ(boards->dg->headerTexts(), (std::vector<std::string>{"Pos", "Player Name", "Wins", "Losses", "Rating"}));
    // The late page replaces the two directory rows instead of adding to them.
    ASSERT_EQ(boards->dg->length(), 1);
    // Column 4 is "Rating". The grid shows whole numbers, and 1510.5 is rounded up to 1511.
    EXPECT_EQ(boards->dg->cellText(0, 4), "1511");
}

TEST_F(OnlineScreensRoadTest, OkOnANewGameWithoutANameSaysWhyItStays) {
    ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir));
    tap(*mu().multiplayerMenuScreen->chatLobbyButton);
    ASSERT_TRUE(arrivedAt(mu().chatRoomScreen));
    auto& rooms = *mu().chatRoomScreen->roomList_lb;
    // The first entry of the chat lobby's room list is the one that opens the new game prompt.
    auto cell = rooms.getItemCell(rooms.getItemAt(0));
    ASSERT_TRUE(cell);
    tap(*cell);
    auto* prompt = dynamic_cast<VX_NewGamePrompt*>(main().activePrompt.get());
    ASSERT_NE(prompt, nullptr);
    frames(2);
    EXPECT_FALSE(prompt->nameMissing->visible);
    ASSERT_TRUE(tapPromptButton("OK"));
    frames(2);
    // The same object has to be up still: a prompt closed and opened anew would have lost what the
    // player had entered.
    ASSERT_EQ(main().activePrompt.get(), prompt);
    // Visibility alone is not enough, since an object without a parent is not drawn.
    EXPECT_TRUE(prompt->nameMissing->visible && prompt->nameMissing->parent());
    EXPECT_EQ(prompt->nameMissing->text(), VX_NewGamePrompt::kNameMissing);
    shot("new_game_without_name");
    // With a name the game room opens.
    prompt->gameRoomName->setText("Named");
    ASSERT_TRUE(tapPromptButton("OK"));
    // The room name comes from the client's active room, so the server has let the player in; a
    // closed prompt would not prove that.
    ASSERT_TRUE(live([&] { return mu().client().getActiveRoom() && mu().client().getActiveRoom()->name == "Named"; }));
}

TEST_F(OnlineScreensRoadTest, ASavedMapSaysSoAndIsAChoiceOfTheGameLobby) {
    ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir));
    tap(*mu().multiplayerMenuScreen->mapEditorButton);
    ASSERT_TRUE(arrivedAt(mu().mapEditorScreen));
    auto& ed = *mu().mapEditorScreen;
    ed.mapName->setText("Fresh Fields");
    // Each start button is tapped before its stroke and decides what the stroke paints. The map
    // gets two sets of three squares, in the top row from column 0 and in row 10 from column 10.
    tap(*ed.startButtons[0]);
    stroke(*ed.grid, {{0, 0}, {1, 0}, {2, 0}});
    tap(*ed.startButtons[1]);
    stroke(*ed.grid, {{10, 10}, {11, 10}, {12, 10}});
    tap(*ed.saveAsNewButton);
    ASSERT_TRUE(live([&] { return promptTitle() == VX_MapEditorScreen::kSavedTitle; })) << promptTitle();
    EXPECT_EQ(main().activePrompt->messageText(), "Your map \"Fresh Fields\" is saved with your account.");
    ASSERT_TRUE(tapPromptButton("OK"));
    // The game lobby offers it without a new login.
    auto maps = [&] {
        // The names are read from the lobby's option editor without going to that screen, so the
        // saved map must have reached its list by itself.
        std::vector<std::string> names;
        for (const auto& m : mu().gameOptionsScreen->gameOptionsEditor().mapList()) names.push_back(m.name);
        return names;
    };
    const auto offered = maps();
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Fresh Fields"), offered.end());
}

TEST_F(OnlineScreensRoadTest, TheHubsBadgeIsACircle) {
    // Amber asks Wanderer to be friends: Wanderer's account button counts the request.
    ASSERT_FALSE(other.logIn(server.port, "Amber", "Secret Pass").empty());
    // An accepted request answers with an empty error. The default "x" makes a reply without that
    // field fail instead of passing for success.
    ASSERT_EQ(other.request("Add Friend", {{"n", "Wanderer"}, {"vxId", other.vxId()}, {"fId", -1}}).value("error", "x"),
              "");
    ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir));
    auto& hub = *mu().multiplayerMenuScreen;
    ASSERT_TRUE(arrivedAt(mu().multiplayerMenuScreen));
    ASSERT_TRUE(live([&] { return hub.myAccountButton->notifyCount() == 1; }));
    const auto image = screen();
    const auto b = hub.myAccountButton->getBounds(hub.myAccountButton->stage());
    // The badge's red, found about the button's top-right corner.
    int x0 = 10000, y0 = 10000, x1 = -1, y1 = -1;
    // The search covers the upper right quarter of the button and 30 pixels beyond its top and
    // right edges, since the badge may hang over the corner. Both loops are kept within the image.
    for (int y = std::max(0, int(b.y) - 30); y < std::min(480, int(b.y + b.height / 2)); ++y)
        for (int x = int(b.x + b.width / 2); x < std::min(800, int(b.x + b.width) + 30); ++x) {
            const std::uint32_t c = image->getPixel(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, bl = c & 0xFF;
            // Strong red with little green and blue; white digits and the button's other colours
            // are meant to fall outside.
            if (r > 180 && g < 70 && bl < 70) {
                // Each red pixel widens the box, which in the end encloses the badge exactly.
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    ASSERT_GE(x1, 0) << "no badge drawn";
    // Both edges belong to the badge, hence the 1: columns 700 to 723 make a width of 24.
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // A circle's box is square, so a badge stretched by its number or by scaling shows here. 24 x
    // 22 passes, 24 x 20 does not.
    EXPECT_LE(std::abs(w - h), 3) << w << " x " << h;
    shot("hub_badge");
}

TEST_F(OnlineScreensRoadTest, TheConnectScreenShowsItsBusyAnimationWhileConnecting) {
    startProgram(storeDir);
    ASSERT_TRUE(waitForTitle());
    // Address and port have to be in place before the multiplayer button is tapped, as the tap
    // starts the connection.
    mu().client().ips = {"127.0.0.1"};
    mu().client().portNumber = server.port;
    auto connect = screenAs<VX_ConnectScreen>("connectScreen");
    tap(*main().launchScreen->multiplayerButton);
    // The connect screen has come in when its back button starts to slide up from below.
    ASSERT_TRUE(live([&] { return connect->stage() && connect->backButton->y > 400; }));
    EXPECT_TRUE(connect->processingRequestAnimation->visible);
    EXPECT_TRUE(connect->processingRequestAnimation->playing());
    const int step = connect->processingRequestAnimation->step();
    // A server on the same machine may answer before the animation reaches its next step, so
    // having arrived at the access screen counts as well.
    ASSERT_TRUE(live([&] { return connect->processingRequestAnimation->step() != step ||
                                  main().activeScreen == mu().multiplayerAccessScreen; }));
    ASSERT_TRUE(live([&] { return main().activeScreen == mu().multiplayerAccessScreen && !connect->stage(); }));
    // Checked only after the connect screen has left the stage, where an animation still playing
    // would run on unseen.
    EXPECT_FALSE(connect->processingRequestAnimation->playing());
}

TEST_F(OnlineScreensRoadTest, TheGameLobbysUsersButtonShowsHowManyAreInTheRoom) {
    ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir));
    tap(*mu().multiplayerMenuScreen->chatLobbyButton);
    ASSERT_TRUE(arrivedAt(mu().chatRoomScreen));
    auto& rooms = *mu().chatRoomScreen->roomList_lb;
    auto cell = rooms.getItemCell(rooms.getItemAt(0));
    ASSERT_TRUE(cell);
    tap(*cell);
    auto* prompt = dynamic_cast<VX_NewGamePrompt*>(main().activePrompt.get());
    ASSERT_NE(prompt, nullptr);
    prompt->gameRoomName->setText("Counted");
    prompt->maxPlayers->setSelectedIndex(2);
    ASSERT_TRUE(tapPromptButton("OK"));
    auto lobby = mu().gameOptionsScreen;
    // The count appears only after the room has been entered and its users are known, so the
    // screen and the label are awaited together.
    ASSERT_TRUE(live([&] { return main().activeScreen == lobby && lobby->usersButton->label().find("1 in Room") !=
                                                                       std::string::npos; }));
    ASSERT_TRUE(arrivedAt(lobby));
    frames(3);
    auto face = [&] {
        auto shown = lobby->usersButton->shownBitmap();
        // A clone is needed because the button may draw the next count into the same bitmap; the
        // comparison would then hold the picture against itself. Without a bitmap the result is
        // null.
        return shown && shown->bitmapData() ? shown->bitmapData()->clone() : nullptr;
    };
    const auto alone = face();
    ASSERT_TRUE(alone) << lobby->usersButton->visible << " " << (lobby->usersButton->stage() != nullptr) << " "
                       << lobby->usersButton->label() << " " << (lobby->usersButton->shownBitmap() != nullptr);

    ASSERT_FALSE(other.logIn(server.port, "Amber", "Secret Pass").empty());
    ASSERT_TRUE(other.join("Counted"));
    ASSERT_TRUE(live([&] { return lobby->usersButton->label().find("2 in Room") != std::string::npos; }));
    // The label changes first, and a few frames give the button time to draw it.
    frames(3);
    // What the button shows is drawn anew, not the first count kept on its face.
    const auto two = face();
    ASSERT_TRUE(two);
    // A different size already proves a new drawing. It also keeps the loops from running, so
    // pixels are compared only when both pictures have the same size and each position exists in
    // both.
    bool differs = two->width() != alone->width() || two->height() != alone->height();
    for (int y = 0; !differs && y < two->height(); ++y)
        for (int x = 0; !differs && x < two->width(); ++x) differs = two->getPixel32(x, y) != alone->getPixel32(x, y);
    EXPECT_TRUE(differs);
}

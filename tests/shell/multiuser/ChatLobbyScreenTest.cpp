// The chat lobby lays itself out for the stage and the screen's DPI, and its navigation
// leads to the account screen. No server is needed for either.
#include "shell/ProgramTestKit.hpp"

#include <cmath>

#include "foundation/Zeph_TouchList.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/text/TextField.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/screens/VX_ChatLobby.hpp"
#include "shell/screens/VX_MyAccountScreen.hpp"
#include "shell/screens/chatLobbyAssets/VX_ChatPane.hpp"

namespace {

class ChatLobbyScreenTest : public vxtest::ProgramTest {
protected:
    void TearDown() override {
        VX_App::screenDPI = VX_App::kDefaultDpi;
        ProgramTest::TearDown();
    }
    VX_ChatLobby& showLobby(unsigned dpi) {
        VX_App::screenDPI = dpi;
        auto& mu = *main().multiuser;
        main().switchScreen(mu.chatRoomScreen);
        waitFor([&] { return main().activeScreen == mu.chatRoomScreen; });
        frames(150);  // the title screen's exit, then the lobby's entrance
        main().resizeScreen();
        return *mu.chatRoomScreen;
    }
    // With VX_SCREENSHOTS=DIR set, the stage as a PNG there, for a look.
    void shot(const std::string& name) {
        const char* dir = std::getenv("VX_SCREENSHOTS");
        if (!dir) return;
        frames(2);
        auto image = platform::renderToImage(program->stage(), program->stage().stageWidth(),
                                             program->stage().stageHeight());
        platform::saveImagePng(*image, std::string(dir) + "/" + name + ".png");
    }
};

// The columns of a drawn button, from its left edge, that hold some of its white label in
// the rows of its middle half.
std::vector<int> labelColumns(const platform::BitmapData& image, const VX_TouchButton& b) {
    const auto at = b.localToGlobal({0, 0});
    const int x0 = static_cast<int>(at.x), y0 = static_cast<int>(at.y);
    const int w = static_cast<int>(b.drawWidth()), h = static_cast<int>(b.drawHeight());
    std::vector<int> columns;
    for (int x = 0; x < w; ++x)
        for (int y = h / 4; y < h * 3 / 4; ++y) {
            const auto c = image.getPixel(x0 + x, y0 + y);
            if (((c >> 16) & 0xFF) > 230 && ((c >> 8) & 0xFF) > 230 && (c & 0xFF) > 230) {
                columns.push_back(x);
                break;
            }
        }
    return columns;
}

// The box, from the button's top left, of the bluish pixels of its icon plate (the orange
// face is red over blue), looked for inside the face's rounded corners.
struct Box { int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1; };
Box iconBox(const platform::BitmapData& image, const VX_TouchButton& b) {
    const auto at = b.localToGlobal({0, 0});
    const int x0 = static_cast<int>(at.x), y0 = static_cast<int>(at.y);
    const int w = static_cast<int>(b.drawWidth()), h = static_cast<int>(b.drawHeight());
    const int inset = w / 8;
    Box box;
    for (int y = inset; y < h - inset; ++y)
        for (int x = inset; x < w - inset; ++x) {
            const auto c = image.getPixel(x0 + x, y0 + y);
            if (static_cast<int>(c & 0xFF) > static_cast<int>((c >> 16) & 0xFF) + 10) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

}  // namespace

TEST_F(ChatLobbyScreenTest, AWideScreenShowsBothListsBesideTheChat) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    auto& lobby = showLobby(160);
    EXPECT_FALSE(lobby.layout.narrow);
    EXPECT_EQ(lobby.layout.listWidth, 190);
    EXPECT_EQ(lobby.scaleX, 1);  // laid out in stage pixels, not fitted
    EXPECT_TRUE(lobby.userList_lb->visible && lobby.roomList_lb->visible);
    EXPECT_FALSE(lobby.usersButton->visible || lobby.gamesButton->visible);
    EXPECT_EQ(lobby.roomList_lb->x, 0);
    EXPECT_EQ(lobby.userList_lb->x, 800 - 190);
    EXPECT_EQ(lobby.myChatPane->x, 188);
    EXPECT_EQ(lobby.myChatPane->y, lobby.layout.chatPaneY);
    EXPECT_EQ(lobby.roomList_lb->listRowHeight(), static_cast<std::uint32_t>(190 * 52 / 226));
}

TEST_F(ChatLobbyScreenTest, ANarrowScreenShowsOneListAtATimeWithTwoToggleButtons) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    auto& lobby = showLobby(320);
    ASSERT_TRUE(lobby.layout.narrow);
    EXPECT_EQ(lobby.layout.itemSize, 72);
    EXPECT_EQ(lobby.layout.listWidth, 226);
    EXPECT_EQ(lobby.listShowing, "Users");
    EXPECT_TRUE(lobby.userList_lb->visible && lobby.userListLabel->visible);
    EXPECT_FALSE(lobby.roomList_lb->visible || lobby.roomListLabel->visible);
    EXPECT_TRUE(lobby.usersButton->visible && lobby.gamesButton->visible);
    // The game list's "New Game" row counts, on the caption and on its toggle button.
    EXPECT_EQ(lobby.gamesButton->label(), "<font size = '42'><p align = 'left'> Games (1)</p></font>");
    EXPECT_EQ(lobby.roomListLabel->text(), "Games (1)");
    EXPECT_EQ(lobby.myChatPane->x, 224);
    EXPECT_EQ(lobby.usersButton->y + lobby.layout.toggleButtonHeight, 480);
    shot("lobby_narrow_users");
    {
        // The navigation icons fill the middle of their tiles, centred.
        frames(2);
        const auto image = platform::renderToImage(program->stage(), program->stage().stageWidth(),
                                                   program->stage().stageHeight());
        for (auto* b : {lobby.logOutButton.get(), lobby.menuButton.get(), lobby.leaderboardButton.get()}) {
            SCOPED_TRACE(b->name);
            const Box box = iconBox(*image, *b);
            const int w = static_cast<int>(b->drawWidth()), h = static_cast<int>(b->drawHeight());
            ASSERT_GE(box.right, 0) << "the icon is drawn";
            EXPECT_NEAR(box.left, w - 1 - box.right, 2);
            EXPECT_NEAR(box.top, h - 1 - box.bottom, 2);
            EXPECT_GE(box.right - box.left + 1, w / 2);
        }
    }
    // Each toggle's label stands inside its face, clear of the border (3 of the face's 72
    // units on each side), also with a two-digit count and on smaller screens.
    auto labelsFit = [&](const std::string& what) {
        frames(2);
        const auto image = platform::renderToImage(program->stage(), program->stage().stageWidth(),
                                                   program->stage().stageHeight());
        for (auto* b : {lobby.usersButton.get(), lobby.gamesButton.get()}) {
            SCOPED_TRACE(what + ": " + b->label());
            const auto columns = labelColumns(*image, *b);
            ASSERT_FALSE(columns.empty()) << "the label is drawn";
            const int width = static_cast<int>(b->drawWidth());
            const int rim = static_cast<int>(std::ceil(3.0 * width / 72));
            EXPECT_GE(columns.front(), rim);
            EXPECT_LT(columns.back(), width - rim);
        }
    };
    // Each caption's text lies whole inside the label band and its own box, none cut at
    // the bottom, at a size still meant to be read.
    auto captionsFit = [&](const std::string& what) {
        const double bandTop = lobby.labelBand->y, bandBottom = bandTop + lobby.layout.labelPaneHeight;
        for (auto* c : {lobby.userListLabel.get(), lobby.chatRoomLabel.get()}) {
            SCOPED_TRACE(what + ": " + c->text());
            EXPECT_GE(c->y, bandTop);
            EXPECT_LE(c->y + 2 + c->textHeight(), bandBottom);
            EXPECT_LE(c->textHeight(), c->height() - 4);
            EXPECT_GE(c->textHeight(), lobby.layout.labelPaneHeight / 2.0);
            EXPECT_EQ(c->numLines(), 1);
        }
    };
    labelsFit("800 x 480");
    captionsFit("800 x 480");
    for (int i = 0; i < 12; ++i) lobby.addUser("Player" + std::to_string(i), 100 + i, {});
    labelsFit("800 x 480, 12 users");
    for (const auto& [w, h] : {std::pair{640, 360}, std::pair{480, 800}}) {
        program->stage().setSize(w, h);
        frames(VX_App::kResizeSettleFrames + 2);
        ASSERT_TRUE(lobby.layout.narrow);
        ASSERT_EQ(static_cast<int>(lobby.usersButton->drawWidth()), lobby.layout.toggleButtonWidth);
        if (w == 480) shot("lobby_narrow_portrait");
        labelsFit(std::to_string(w) + " x " + std::to_string(h));
        captionsFit(std::to_string(w) + " x " + std::to_string(h));
    }
    program->stage().setSize(800, 480);
    frames(VX_App::kResizeSettleFrames + 2);
    EXPECT_EQ(lobby.usersButton->label(), "<font size = '42'><p align = 'left'> Users (12)</p></font>");
    tap(*lobby.gamesButton);
    shot("lobby_narrow_games");
    EXPECT_EQ(lobby.listShowing, "Rooms");
    EXPECT_TRUE(lobby.roomList_lb->visible && lobby.roomListLabel->visible);
    EXPECT_FALSE(lobby.userList_lb->visible);
    EXPECT_EQ(lobby.roomList_lb->x, 0);
    tap(*lobby.usersButton);
    EXPECT_EQ(lobby.listShowing, "Users");
    EXPECT_TRUE(lobby.userList_lb->visible);

    // Back on a wide screen: both lists, no toggles.
    VX_App::screenDPI = 96;
    main().resizeScreen();
    EXPECT_FALSE(lobby.layout.narrow);
    EXPECT_TRUE(lobby.roomList_lb->visible && lobby.userList_lb->visible);
    EXPECT_FALSE(lobby.gamesButton->visible);
}

TEST_F(ChatLobbyScreenTest, TheAccountButtonLeadsToTheAccountScreenLaidOutForTheStageAndBack) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    auto& lobby = showLobby(96);
    tap(*lobby.myAccountButton);
    auto account = main().multiuser->myAccountScreen();
    ASSERT_TRUE(waitFor([&] { return main().activeScreen == account; }));
    frames(60);
    // Laid out by the menu screens' rule: the panel in 35% of the width, the list beside it
    // with rows of the item size (7 mm, at least 40 pixels).
    EXPECT_EQ(account->scaleX, 1);
    EXPECT_EQ(account->friendsList->x, 280);
    EXPECT_EQ(account->friendsList->listRowHeight(), 40u);
    EXPECT_EQ(account->backButton->x, 4);
    tap(*account->backButton);
    EXPECT_TRUE(waitFor([&] { return main().activeScreen == main().multiuser->chatRoomScreen; }));
}

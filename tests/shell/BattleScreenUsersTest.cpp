// The battle screen's users view in a battle without a game room, in each of the three
// layouts, played through the script driver as a person in seat 1 plays it. The live
// road, with the room's users, is in tests/shell/multiuser/BattleUsersLiveTest.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "foundation/Animate.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"
#include "shell/BattleScreenCommand.hpp"
#include "BattleScreenTestKit.hpp"
#include "view/VX_BattleScreen.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/static/VX_SoundEffects.hpp"

using namespace platform;

namespace {

class BattleScreenUsersTest : public battletest::BattleScreenFixture {
protected:
    // With VX_SCREENSHOTS=DIR set, the stage as a PNG there, for a look.
    void shot(const std::string& name) {
        if (const char* dir = std::getenv("VX_SCREENSHOTS"))
            play("screenshot " + std::string(dir) + "/" + name + ".png");
    }
    std::string texts() {
        out.str("");
        play("texts");
        return out.str();
    }
};

struct LayoutCase {
    int width, height, dpi;
    vxlayout::Kind kind;
    const char* name;
};

const LayoutCase kLayouts[] = {
    {800, 480, 96, vxlayout::Kind::ThreeBar, "threeBar"},
    {1024, 768, 132, vxlayout::Kind::BottomBar, "bottomBar"},
    {800, 480, 160, vxlayout::Kind::SideBar, "sideBar"},
};

}  // namespace

// Offline the users button only explains itself; the users view, when a caller opens it,
// shows the (empty) users list and its pane where the layout puts them, the player as the
// game host with the ban button enabled, and summary, view profile and ban in slots 6 to 8.
// It survives a new layout, and the summary takes it away again.
TEST_F(BattleScreenUsersTest, TheUsersViewStandsWhereEachLayoutPutsIt) {
    for (const auto& c : kLayouts) {
        SCOPED_TRACE(c.name);
        open(c.width, c.height, c.dpi);
        ASSERT_EQ(gi().layout().kind, c.kind);
        if (c.kind == vxlayout::Kind::SideBar) play("tap \"playersButton\"");
        const std::string before = gi().activeView();
        play("tap \"usersButton\"");
        play("until \"In a multiplayer game, this button shows you the list of users\" 2");
        EXPECT_EQ(gi().activeView(), before) << "no game room: only the message";
        play("tap \"promptOK\"");

        gi().switchView(VX_GameInterface::VIEW_USERS);
        play("wait 2");
        auto& pane = *gi().userActionsPane;
        auto& list = *gi().mainUserList;
        EXPECT_EQ(pane.menuItems[6], gi().summaryButton);
        EXPECT_EQ(pane.menuItems[7], gi().viewProfileButton);
        EXPECT_EQ(pane.menuItems[8], gi().banButton);
        EXPECT_EQ(pane.gameHostName->text(), "Player") << "the player hosts a battle of its own";
        EXPECT_TRUE(gi().banButton->isEnabled());
        EXPECT_FALSE(gi().showPlayers());
        EXPECT_EQ(gi().playersPane->parent(), nullptr);
        ASSERT_NE(list.stage(), nullptr);
        ASSERT_NE(pane.stage(), nullptr);
        const auto& L = gi().layout();
        const int b = L.sideBarWidth;
        EXPECT_EQ(list.listWidth(), b - 3);
        EXPECT_EQ(list.listColumnCount(), 1u);
        EXPECT_EQ(list.listRowHeight(), static_cast<std::uint32_t>((b - 3) * 52 / 226.0));
        const Point listAt = list.localToGlobal({0, 0}), paneAt = pane.localToGlobal({0, 0});
        EXPECT_EQ(pane.drawWidth(), static_cast<unsigned>(b));
        switch (c.kind) {
            case vxlayout::Kind::ThreeBar:
                EXPECT_EQ(list.parent(), gi().leftSideBar.get());
                EXPECT_EQ(pane.parent(), gi().leftSideBar.get());
                EXPECT_EQ(gi().leftBottomBarBlock->menuItems[1], gi().playersButton);
                EXPECT_DOUBLE_EQ(paneAt.y, L.bottomBar.y - b) << "the pane stands on the bottom bar";
                // The list takes the players pane's place, 1.8 items shorter.
                EXPECT_DOUBLE_EQ(listAt.y, L.bottomBar.y - double(gi().playersPane->drawHeight()));
                EXPECT_EQ(list.listHeight(), int(gi().playersPane->drawHeight() - 1.8 * L.itemSize));
                break;
            case vxlayout::Kind::BottomBar:
                EXPECT_EQ(list.parent(), gi().upperRightSideBar.get());
                EXPECT_EQ(pane.parent(), gi().rightSideBar.get());
                EXPECT_EQ(gi().leftBottomBarBlock->menuItems[1], gi().playersButton);
                EXPECT_DOUBLE_EQ(paneAt.y, L.bottomBar.y - b - L.resourceBarHeight)
                    << "just above the resource bar";
                EXPECT_DOUBLE_EQ(listAt.y, L.usersList.y);
                EXPECT_EQ(list.listHeight(), L.usersList.height);
                break;
            case vxlayout::Kind::SideBar:
                EXPECT_EQ(list.parent(), gi().upperRightSideBar.get());
                EXPECT_EQ(pane.parent(), gi().lowerRightSideBar.get());
                EXPECT_DOUBLE_EQ(listAt.y, L.usersList.y);
                EXPECT_EQ(list.listHeight(), L.usersList.height);
                break;
        }
        EXPECT_DOUBLE_EQ(listAt.x, L.usersList.x);
        // The host's name sits under the list, clear of the buttons' row.
        const auto nameBox = pane.gameHostName->getBounds(stage.get());
        EXPECT_GE(nameBox.y + 0.5, listAt.y + list.listHeight()) << "the name stands below the list";
        EXPECT_LE(nameBox.bottom(), gi().summaryButton->getBounds(stage.get()).y + 0.5);
        const std::string shown = texts();
        EXPECT_NE(shown.find("View Profile"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Ban User"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Player"), std::string::npos) << shown;
        shot(std::string("users_") + c.name);
        // Without a lobby the two buttons have nothing to act on.
        play("tap \"View Profile\"");
        play("tap \"Ban User\"");
        EXPECT_EQ(gi().activeView(), "users");

        // A new layout of the same kind places the view again.
        play("resize " + std::to_string(c.width + 8) + " " + std::to_string(c.height));
        play("wait 45");
        ASSERT_EQ(gi().layout().kind, c.kind);
        EXPECT_EQ(gi().activeView(), "users");
        EXPECT_NE(list.stage(), nullptr);
        EXPECT_EQ(list.listWidth(), gi().layout().sideBarWidth - 3);
        EXPECT_EQ(pane.menuItems[8], gi().banButton);

        play("tap \"summaryButton\"");
        EXPECT_EQ(gi().activeView(), "main");
        EXPECT_EQ(list.stage(), nullptr);
        EXPECT_EQ(pane.stage(), nullptr);
        if (c.kind != vxlayout::Kind::SideBar) {
            EXPECT_NE(gi().playersPane->stage(), nullptr);
        }
    }
}

// With a bottom bar, a card opened from the users view leaves the users pane above the
// resource bar until the players (or summary) view is shown.
TEST_F(BattleScreenUsersTest, BottomBarACardFromTheUsersViewLeavesTheUsersPane) {
    open(1024, 768, 132);
    ASSERT_EQ(gi().layout().kind, vxlayout::Kind::BottomBar);
    gi().switchView(VX_GameInterface::VIEW_USERS);
    play("wait 2");
    play("tap \"portrait1\"");
    EXPECT_EQ(gi().activeView(), "unit");
    EXPECT_EQ(gi().unitDetailsPane->parent(), gi().upperRightSideBar.get());
    EXPECT_EQ(gi().mainUserList->stage(), nullptr) << "the card took the list's holder";
    EXPECT_EQ(gi().userActionsPane->parent(), gi().rightSideBar.get());
    EXPECT_EQ(gi().unitActionsPane->menuItems[6], gi().summaryButton)
        << "the card view takes the summary button";
    play("tap \"playersButton\"");
    EXPECT_EQ(gi().activeView(), "players");
    EXPECT_EQ(gi().userActionsPane->parent(), nullptr);
    EXPECT_EQ(gi().playersPane->parent(), gi().upperRightSideBar.get());
    EXPECT_EQ(gi().leftBottomBarBlock->menuItems[1], gi().usersButton);
}

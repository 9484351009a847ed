// The battle screen's users view in a live battle between two instances of the program,
// each in its own process, through a vexmoor-server of this build: both users listed in
// each layout, the game host's name, the ban button enabled on the host's client only,
// "View Profile" opening the selected user's profile, a spectator banned from the battle,
// and the lobby's list left whole when the battle ends.
#include "shell/multiuser/LiveProgramKit.hpp"

#include <filesystem>

#include "shell/VX_App.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/lobby/VX_SlotEditor.hpp"
#include "shell/prompts/VX_PlayerProfilePrompt.hpp"
#include "shell/prompts/statCards/VX_PlayerStats.hpp"
#include "view/VX_BattleScreen.hpp"
#include "vx/VX_Engine.hpp"

namespace {

using livetest::Player;

constexpr int kDesktopDpi = 96;

class BattleUsersLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.createAccount("Harrow", "host pass"));
        ASSERT_TRUE(server.createAccount("Ilse", "ally pass"));
        ASSERT_TRUE(server.createAccount("Corvin", "watch pass"));
        ASSERT_TRUE(server.start());
        signals =
            std::filesystem::path(testing::TempDir()) / ("vx_battleusers_" + std::to_string(::getpid()));
        std::filesystem::remove_all(signals);
        std::filesystem::create_directories(signals);
    }
    void TearDown() override { std::filesystem::remove_all(signals); }
    mutest::ServerProcess server;
    std::filesystem::path signals;
};

void raise(const std::filesystem::path& file) {
    std::ofstream(file) << "1";
}
void waitFor(Player& p, const std::filesystem::path& file) {
    p.until(
        "the other player's " + file.filename().string(), [&] { return std::filesystem::exists(file); },
        60000);
}

VX_GameInterface& battleScreen(Player& p) {
    auto* screen =
        p.program().engine() ? dynamic_cast<VX_BattleScreen*>(p.program().engine()->view()) : nullptr;
    if (!screen) p.fail("no battle screen");
    return screen->gameInterface();
}

// With VX_SCREENSHOTS=DIR set, the stage at its own size as a PNG there, for a look.
void shot(Player& p, const std::string& name) {
    const char* dir = std::getenv("VX_SCREENSHOTS");
    if (!dir) return;
    p.frames(2);
    auto& stage = *p.program().stage();
    auto image = platform::renderToImage(stage, stage.stageWidth(), stage.stageHeight());
    platform::saveImagePng(*image, std::string(dir) + "/" + p.role() + "_" + name + ".png");
}

std::string nameOf(const std::shared_ptr<platform::DisplayObject>& item) {
    return item ? item->name : "-";
}

// What the users view shows now, as one line: the users listed (and whether each row's
// cell is on the stage), the host's name, the ban button and the pane's bottom row.
std::string usersView(Player& p, const std::string& layout) {
    auto& gi = battleScreen(p);
    auto& list = *gi.mainUserList;
    std::string rows;
    for (int i = 0; i < list.length(); ++i) {
        list.scrollToIndex(i);
        p.frames(2);
        auto cell = list.getItemCell(list.getItemAt(i));
        rows += (rows.empty() ? "" : ",") + list.getItemAt(i)->field("userName").text() +
                (cell && cell->stage() ? "" : "(hidden)");
    }
    const auto& pane = *gi.userActionsPane;
    std::string where = "?";
    if (list.parent() == gi.leftSideBar.get()) where = "left";
    if (list.parent() == gi.upperRightSideBar.get()) where = "upperRight";
    const auto slot = [&](std::size_t i) { return i < pane.menuItems.size() ? nameOf(pane.menuItems[i]) : "-"; };
    const std::string slots = slot(6) + "," + slot(7) + "," + slot(8);
    shot(p, "users_" + layout);
    return gi.activeView() + " " + where + " rows=" + rows + " host=" + pane.gameHostName->text() +
           " ban=" + (gi.banButton->isEnabled() ? "on" : "off") + " slots=" + slots +
           (pane.stage() ? "" : " paneHidden");
}

// The stage at a new size; the battle screen lays itself out once the size has settled.
void resizeTo(Player& p, int w, int h, vxlayout::Kind kind) {
    p.program().stage()->setSize(w, h);
    p.until("the layout at " + std::to_string(w) + "x" + std::to_string(h), [&] {
        const auto& L = battleScreen(p).layout();
        return L.screenWidth == w && L.screenHeight == h && L.kind == kind;
    });
    p.frames(5);
}

// The room's row of that user in the battle's list, tapped as a finger does.
void selectUser(Player& p, const std::string& name) {
    auto& list = *battleScreen(p).mainUserList;
    for (int i = 0; i < list.length(); ++i)
        if (list.getItemAt(i)->field("userName").text() == name) {
            p.tapRow(list, i);
            p.frames(2);
            return;
        }
    p.fail("no row for " + name);
}

// The users view in each layout, opened by the users button in the first.
void reportUsersViews(Player& p, bool allLayouts = true) {
    VX_App::screenDPI = kDesktopDpi;
    resizeTo(p, 801, 480, vxlayout::Kind::ThreeBar);
    auto& gi = battleScreen(p);
    // A tap while the battle screen is still coming in is not taken: tap until the view shows.
    p.until("the users view", [&] {
        if (gi.activeView() == "users") return true;
        p.tapOn(*gi.usersButton);
        return false;
    });
    p.frames(3);
    p.until("the three users listed", [&] { return gi.mainUserList->length() == 3; });
    p.report("sameList", gi.mainUserList == p.lobby().userList_lb ? "1" : "0");
    p.report("threeBar", usersView(p, "threeBar"));
    if (!allLayouts) return;
    resizeTo(p, 480, 800, vxlayout::Kind::BottomBar);
    p.report("bottomBar", usersView(p, "bottomBar"));
    resizeTo(p, 400, 340, vxlayout::Kind::SideBar);
    p.report("sideBar", usersView(p, "sideBar"));
    resizeTo(p, 800, 480, vxlayout::Kind::ThreeBar);
}

}  // namespace

TEST_F(BattleUsersLiveTest, BothUsersAreListedAndOnlyTheHostMayBan) {
    const auto port = server.port;
    const std::string room = "Usersfield";
    const auto hostChecked = signals / "hostChecked", guestChecked = signals / "guestChecked",
               guestSeated = signals / "guestSeated", spectatorChecked = signals / "spectatorChecked";
    std::vector<livetest::Child> children;

    children.push_back(livetest::spawn("host", port, [&](Player& p) {
        p.logIn("Harrow", "host pass");
        p.enterChatLobby();
        p.createGame(room, 2);
        auto& lobby = p.lobby();
        p.until("the host's controls", [&] { return lobby.hostControlsEnabled(); });
        p.until("the player and the spectator",
                [&] { return p.roomVar("player2") == "Ilse" && p.inRoom("Corvin"); });
        p.say("ready please");
        p.until("Ilse ready", [&] { return lobby.playerBox(2).readySelected(); });
        p.tapOn(*lobby.startGameButton);
        p.until("the battle", [&] { return p.program().engine() && p.program().engine()->gameStarted; });
        p.frames(20);
        reportUsersViews(p);

        // The host may press ban, but not on a player of the running battle.
        selectUser(p, "Ilse");
        p.tapOn(*battleScreen(p).banButton);
        p.until("the ban's answer", [&] { return !p.promptShown().empty(); });
        p.report("banPlayer", p.promptShown() + ": " + p.program().activePrompt->messageText());
        p.program().hidePrompt();
        p.frames(3);

        // A spectator may be banned during the battle: asked, then barred and taken out.
        waitFor(p, guestChecked);
        waitFor(p, spectatorChecked);
        selectUser(p, "Corvin");
        p.tapOn(*battleScreen(p).banButton);
        p.until("the ban question", [&] { return !p.promptShown().empty(); });
        p.report("banSpectator", p.promptShown());
        p.expect(p.tapPrompt("OK"), "no OK on the ban question");
        p.until("the spectator banned", [&] { return !p.inRoom("Corvin"); });
        p.report("bannedIDs", p.roomVar("bannedIDs"));
        p.until("the spectator's row gone", [&] { return battleScreen(p).mainUserList->length() == 2; });
        p.report("afterBan", usersView(p, "afterBan"));
        raise(hostChecked);

        // Leaving ends the battle: the lobby's list leaves the battle screen whole.
        auto list = lobby.userList_lb;
        p.client().leaveGameRoom();
        p.until("the chat lobby", [&] { return !p.program().engine(); });
        p.frames(5);
        p.report("listAfter", std::string(list->parent() ? "shown" : "off") +
                                  (list->isReleased() ? " released" : " kept"));
    }));

    children.push_back(livetest::spawn("guest", port, [&](Player& p) {
        p.logIn("Ilse", "ally pass");
        p.enterChatLobby();
        p.joinGame(room, false);
        auto& lobby = p.lobby();
        p.until("a seat", [&] { return lobby.myPlayerBoxNumber == 2; });
        raise(guestSeated);
        p.waitForCue("ready please");
        p.tapOn(lobby.playerBox(2));
        p.expect(lobby.activeSlotEditor != nullptr, "no slot editor");
        p.tapOn(*lobby.activeSlotEditor->pReady);
        p.tapOn(*lobby.activeSlotEditor->acceptButton);
        p.until("the battle", [&] { return p.program().engine() && p.program().engine()->gameStarted; });
        p.frames(20);
        reportUsersViews(p);

        // A disabled ban button ignores the tap; View Profile shows the selected user's profile.
        selectUser(p, "Harrow");
        p.tapOn(*battleScreen(p).banButton);
        p.frames(3);
        p.report("banNotHost", p.promptShown());
        p.tapOn(*battleScreen(p).viewProfileButton);
        p.until("the host's profile", [&] {
            auto* profile = dynamic_cast<VX_PlayerProfilePrompt*>(p.program().activePrompt.get());
            return profile && profile->playerStats && profile->playerStats->playerName->text() == "Harrow";
        });
        p.report("profile", "Harrow");
        shot(p, "profile");
        p.program().hidePrompt();
        p.frames(3);
        raise(guestChecked);
        waitFor(p, hostChecked);
        p.until("the host gone", [&] { return !p.inRoom("Harrow"); });
    }));

    children.push_back(livetest::spawn("spectator", port, [&](Player& p) {
        p.logIn("Corvin", "watch pass");
        p.report("vxId", std::to_string(p.mu().vxId()));
        p.enterChatLobby();
        waitFor(p, guestSeated);
        p.joinGame(room, true);
        p.until(
            "the battle", [&] { return p.program().engine() && p.program().engine()->gameStarted; }, 60000);
        p.frames(20);
        reportUsersViews(p, false);
        raise(spectatorChecked);
        p.until(
            "the ban", [&] { return p.promptShown() == "Banned"; }, 60000);
        p.report("banned", p.program().activePrompt->messageText());
        p.program().hidePrompt();
        p.until("out of the room", [&] { return !p.program().engine(); });
    }));

    livetest::collect(children, 180000);
    ASSERT_EQ(livetest::failures(children), "");
    auto host = children[0].values(), guest = children[1].values(), spectator = children[2].values();
    const std::string rows = " rows=Corvin,Harrow,Ilse host=Harrow ";
    const std::string slots = " slots=summaryButton,viewProfileButton,banButton";
    EXPECT_EQ(host["sameList"], "1") << "the users view shows the lobby's own list";
    EXPECT_EQ(host["threeBar"], "users left" + rows + "ban=on" + slots);
    EXPECT_EQ(host["bottomBar"], "users upperRight" + rows + "ban=on" + slots);
    EXPECT_EQ(host["sideBar"], "users upperRight" + rows + "ban=on" + slots);
    EXPECT_EQ(guest["threeBar"], "users left" + rows + "ban=off" + slots);
    EXPECT_EQ(guest["bottomBar"], "users upperRight" + rows + "ban=off" + slots);
    EXPECT_EQ(guest["sideBar"], "users upperRight" + rows + "ban=off" + slots);
    EXPECT_EQ(spectator["threeBar"], "users left" + rows + "ban=off" + slots);
    EXPECT_EQ(host["banPlayer"], "Cannot Ban Player: " + VX_UserOptions::kCannotBanMessage);
    EXPECT_EQ(host["banSpectator"], VX_UserOptions::kBanUserTitle);
    EXPECT_EQ(host["bannedIDs"], "x," + spectator["vxId"]);
    EXPECT_EQ(spectator["banned"], "The game host banned you from the game.");
    EXPECT_EQ(host["afterBan"], "users left rows=Harrow,Ilse host=Harrow ban=on" + slots);
    EXPECT_EQ(guest["banNotHost"], "");
    EXPECT_EQ(guest["profile"], "Harrow");
    EXPECT_EQ(host["listAfter"], "off kept");
}

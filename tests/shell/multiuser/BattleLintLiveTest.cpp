// A live battle between two instances of the program, each in its own process, through a
// vexmoor-server of this build: on both clients the battle screen shows no fault a player
// would see (the script driver's `lint`) at five screen sizes, when the battle starts, with
// a unit selected and with the chat box open.
#include "shell/multiuser/LiveProgramKit.hpp"

#include <filesystem>
#include <fstream>

#include "platform/input/KeyCodes.hpp"
#include "shell/BattleScreenLint.hpp"
#include "shell/ScreenLint.hpp"
#include "shell/VX_App.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/lobby/VX_SlotEditor.hpp"
#include "view/VX_BattleScreen.hpp"
#include "vx/VX_Engine.hpp"

namespace {

using livetest::Player;

struct Size {
    int width, height, dpi;
};
const Size kSizes[] = {{800, 480, 96}, {1280, 720, 96}, {1920, 1080, 96}, {1024, 768, 132}, {480, 800, 96}};

VX_GameInterface& battleScreen(Player& p) {
    auto* screen = p.program().engine() ? dynamic_cast<VX_BattleScreen*>(p.program().engine()->view()) : nullptr;
    if (!screen) p.fail("no battle screen");
    return screen->gameInterface();
}

// The stage at a new size and density, once the battle screen has laid itself out for it.
void resizeTo(Player& p, const Size& s) {
    VX_App::screenDPI = s.dpi;
    p.program().stage()->setSize(s.width, s.height);
    p.until("the layout at " + std::to_string(s.width) + "x" + std::to_string(s.height), [&] {
        const auto& L = battleScreen(p).layout();
        return L.screenWidth == s.width && L.screenHeight == s.height && L.dpi == vxlayout::effectiveDpi(s.dpi);
    });
    p.frames(10);
}

// What `lint` finds at every size, as "WxH: finding" lines (empty: none).
std::string lintAtEverySize(Player& p) {
    std::string found;
    for (const auto& s : kSizes) {
        resizeTo(p, s);
        const auto& stage = *p.program().stage();
        auto* engine = &*p.program().engine();
        for (const auto& f : shell::ScreenLint::check(stage, [engine] { return shell::battleScreenPieces(*engine); }))
            found += std::to_string(s.width) + "x" + std::to_string(s.height) + ": " + f + "; ";
    }
    return found;
}

void key(Player& p, int code, std::uint32_t charCode = 0) {
    p.program().stage()->keyDown(code, charCode, false, false, false);
    p.program().stage()->keyUp(code, charCode, false, false, false);
    p.frames(20);
}

// The two clients tell each other they are done through files: a chat line would reach
// the battle's log, not the lobby's cues.
void raise(const std::filesystem::path& file) { std::ofstream(file) << "1"; }
void waitFor(Player& p, const std::filesystem::path& file) {
    p.until("the other client's " + file.filename().string(), [&] { return std::filesystem::exists(file); }, 120000);
}

// The battle's main moments on one client.
void lintTheBattle(Player& p) {
    p.until("the battle", [&] { return p.program().engine() && p.program().engine()->gameStarted; }, 60000);
    p.frames(60);
    p.report("start", lintAtEverySize(p));
    key(p, platform::KeyCode::F1);
    p.report("unit", lintAtEverySize(p));
    key(p, platform::KeyCode::Escape);
    key(p, platform::KeyCode::Enter);
    p.report("chat", lintAtEverySize(p));
}

class BattleLintLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.createAccount("Harrow", "host pass"));
        ASSERT_TRUE(server.createAccount("Ilse", "ally pass"));
        // The children are forked next: start() returns once the server's log reader runs.
        ASSERT_TRUE(server.start());
        signals = std::filesystem::path(testing::TempDir()) / ("vx_battlelint_" + std::to_string(::getpid()));
        std::filesystem::remove_all(signals);
        std::filesystem::create_directories(signals);
    }
    void TearDown() override { std::filesystem::remove_all(signals); }
    mutest::ServerProcess server;
    std::filesystem::path signals;
};

}  // namespace

TEST_F(BattleLintLiveTest, BothClientsShowTheBattleWithoutAFaultAtEverySize) {
    const auto port = server.port;
    const std::string room = "Lintfield";
    const auto signals = this->signals;
    std::vector<livetest::Child> children;
    children.push_back(livetest::spawn("host", port, [&](Player& p) {
        p.logIn("Harrow", "host pass");
        p.enterChatLobby();
        p.createGame(room, 2);
        auto& lobby = p.lobby();
        p.until("the host's controls", [&] { return lobby.hostControlsEnabled(); });
        p.until("the player", [&] { return p.roomVar("player2") == "Ilse"; });
        p.say("ready please");
        p.until("Ilse ready", [&] { return lobby.playerBox(2).readySelected(); });
        p.tapOn(*lobby.startGameButton);
        lintTheBattle(p);
        raise(signals / "hostChecked");
        waitFor(p, signals / "guestChecked");
    }));
    children.push_back(livetest::spawn("guest", port, [&](Player& p) {
        p.logIn("Ilse", "ally pass");
        p.enterChatLobby();
        p.joinGame(room, false);
        auto& lobby = p.lobby();
        p.until("a seat", [&] { return lobby.myPlayerBoxNumber == 2; });
        p.waitForCue("ready please");
        p.tapOn(lobby.playerBox(2));
        p.expect(lobby.activeSlotEditor != nullptr, "no slot editor");
        p.tapOn(*lobby.activeSlotEditor->pReady);
        p.tapOn(*lobby.activeSlotEditor->acceptButton);
        lintTheBattle(p);
        raise(signals / "guestChecked");
        waitFor(p, signals / "hostChecked");
    }));
    livetest::collect(children, 240000);
    ASSERT_EQ(livetest::failures(children), "");
    for (const auto& c : children) {
        const auto v = c.values();
        for (const char* moment : {"start", "unit", "chat"}) EXPECT_EQ(v.at(moment), "") << c.role << " " << moment;
    }
}

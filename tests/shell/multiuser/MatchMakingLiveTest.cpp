// Match-making between two instances of the program, each in its own process, through a
// vexmoor-server of this build: the first asks for a random opponent and waits, the second
// asks too and is matched, loads the game and hosts its room, and the first joins it, from
// the wait screen at once or after "Opponent Found" elsewhere.
#include "shell/multiuser/LiveProgramKit.hpp"

#include <filesystem>

#include "shell/screens/VX_FindingPlayerScreen.hpp"
#include "shell/screens/VX_GameListScreen.hpp"
#include "shell/screens/VX_MultiplayerGameScreen.hpp"
#include "shell/screens/gameListAssets/VX_GameRecord.hpp"
#include "shell/screens/multiplayerGameScreenAssets/VX_MultiplayerGameOptions.hpp"
#include "vx/VX_Engine.hpp"

namespace {

using livetest::Player;

// Each test scripts two players as lambdas for two spawned children and checks afterwards, in the
// test body, what they reported. The players share a server and one signal file: the waiting side
// creates the file when the taker may ask, and the taker holds back until it exists, so the order
// of the two requests is fixed. Reports come back as named strings, collected once both scripts
// end, and most checks compare one side's values with the other's.
class MatchMakingLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.createAccount("Ardent", "first pass"));
        ASSERT_TRUE(server.createAccount("Bodric", "second pass"));
        ASSERT_TRUE(server.start());
        // The path is built here once, with the test process's own id, and both scripts get a
        // copy, so they look at the same file while parallel runs of the test program keep apart.
        signal = std::filesystem::path(testing::TempDir()) / ("vx_match_" + std::to_string(::getpid()));
        // A file left behind under the same name would let the taker ask before the first player
        // is searching.
        std::filesystem::remove(signal);
    }
    void TearDown() override { std::filesystem::remove(signal); }

    // ---- what a player does ----
    static std::shared_ptr<VX_MultiplayerGameScreen> hub(Player& p) {
        // Null when the named screen is of another type, so callers use the result only once that
        // screen is showing.
        return std::dynamic_pointer_cast<VX_MultiplayerGameScreen>(p.program().screenNamed("multiplayerGameScreen"));
    }
    // New Game on the multiplayer menu, then the random-opponent picture button.
    static void askForRandomOpponent(Player& p) {
        p.tapOn(*p.mu().multiplayerMenuScreen->newGameButton);
        p.until("the new-game hub", [&] { return p.onScreen("multiplayerGameScreen"); });
        p.frames(60);
        p.tapOn(*hub(p)->multiplayerOptions->randomOpponentButton);
    }
    // The first player: logged in, asking, on the wait screen.
    static void waitForAnOpponent(Player& p) {
        p.logIn("Ardent", "first pass");
        askForRandomOpponent(p);
        p.until("the wait screen", [&] { return p.onScreen("findingPlayerScreen"); });
    }
    // Call it only in a loaded battle: it reads the active room and the engine without testing for
    // null.
    static void reportBattle(Player& p) {
        const auto* room = p.client().getActiveRoom();
        p.report("room", room->name);
        // Anything but a string is reported as empty, because get<std::string> would throw on it.
        p.report("gameHost", room->variable("gameHost").is_string() ? room->variable("gameHost").get<std::string>() : "");
        p.report("gameId", std::to_string(p.program().engine()->gameRecordId()));
        std::string names;
        // The comma goes before every name but the first, in the engine's order: "Ardent", then
        // ",Bodric", gives "Ardent,Bodric".
        for (const auto& n : p.program().engine()->humanPlayersList()) names += (names.empty() ? "" : ",") + n;
        p.report("players", names);
        p.report("async", p.program().engine()->isAsync ? "1" : "0");
    }
    // The temporary stream closes at the end of the statement. Only the file's existence counts;
    // its content is never read.
    static void raise(const std::filesystem::path& file) { std::ofstream(file) << "1"; }
    static void waitFor(Player& p, const std::filesystem::path& file) {
        p.until("the other player", [&] { return std::filesystem::exists(file); }, 60000);
    }
    // The second player: asks once the first is searching, is matched, loads and hosts.
    static void matchedTaker(Player& p, const std::filesystem::path& file) {
        // The login comes before the wait, so once the file appears only the request itself is
        // left to do.
        p.logIn("Bodric", "second pass");
        waitFor(p, file);
        askForRandomOpponent(p);
        p.untilInLoadedBattle();
        reportBattle(p);
        // The taker hosts the room and may still be alone in it when its battle has loaded, so the
        // count is reported only after the other has joined.
        p.until("the waiting player in the room", [&] { return p.client().getActiveRoom()->users.size() == 2; }, 60000);
        p.report("usersInRoom", std::to_string(p.client().getActiveRoom()->users.size()));
        // The counterpart of meet("end", {"taker"}) in the waiting scripts: both sides use the
        // same label, and each gives the other's spawn name.
        p.meet("end", {"waiting"});
    }

    mutest::ServerProcess server;
    std::filesystem::path signal;
};

}  // namespace

TEST_F(MatchMakingLiveTest, TheWaitingPlayerJoinsTheMatchedGameFromTheWaitScreenAtOnce) {
    const auto port = server.port;
    const auto file = signal;
    std::vector<livetest::Child> children;
    children.push_back(livetest::spawn("waiting", port, [file](Player& p) {
        waitForAnOpponent(p);
        // Reported before the file is raised, while the taker has not asked yet, so no match can
        // have caused a prompt.
        p.report("promptOnWaitScreen", p.promptShown());
        raise(file);
        p.untilInLoadedBattle();
        p.report("promptInBattle", p.promptShown());
        reportBattle(p);
        p.meet("end", {"taker"});
    }));
    children.push_back(livetest::spawn("taker", port, [file](Player& p) { matchedTaker(p, file); }));
    livetest::collect(children, 150000);
    // A failed script leaves values unreported, so the test stops here before comparing them.
    ASSERT_EQ(livetest::failures(children), "");
    auto a = children[0].values(), b = children[1].values();
    EXPECT_EQ(a["promptOnWaitScreen"], "");
    EXPECT_EQ(a["promptInBattle"], "") << "no question on the wait screen";
    // The room is named after the taker's game record: id 7 would give "Game #7".
    EXPECT_EQ(b["room"], "Game #" + b["gameId"]);
    EXPECT_EQ(a["room"], b["room"]);
    EXPECT_EQ(a["gameId"], b["gameId"]);
    EXPECT_EQ(b["gameHost"], "Bodric");
    EXPECT_EQ(a["gameHost"], "Bodric");
    // The waiting player's record stands first, the taker's second.
    EXPECT_EQ(b["players"], "Ardent,Bodric");
    EXPECT_EQ(a["players"], "Ardent,Bodric");
    EXPECT_EQ(b["async"], "1");
    EXPECT_EQ(b["usersInRoom"], "2");
}

TEST_F(MatchMakingLiveTest, ElsewhereTheWaitingPlayerIsAskedAndTheCancelledSearchWentOn) {
    const auto port = server.port;
    const auto file = signal;
    std::vector<livetest::Child> children;
    children.push_back(livetest::spawn("waiting", port, [file](Player& p) {
        waitForAnOpponent(p);
        p.frames(30);
        auto wait = std::dynamic_pointer_cast<VX_FindingPlayerScreen>(p.program().screenNamed("findingPlayerScreen"));
        // No check reads the "step" values; they mark how far the script came.
        p.report("step", "cancel");
        p.tapOn(*wait->cancelButton);
        p.report("cancelPrompt", p.promptShown());
        if (!p.tapPrompt("OK")) p.fail("no OK on the cancel prompt");
        p.until("the multiplayer menu", [&] { return p.onScreen("multiplayerMenuScreen"); });
        p.frames(60);
        p.report("step", "menu");
        p.tapOn(*p.mu().multiplayerMenuScreen->gameListButton);
        auto list = std::dynamic_pointer_cast<VX_GameListScreen>(p.program().screenNamed("gameListScreen"));
        // The list screen was looked up once, right after the tap. The null test keeps the
        // condition false if none was found, and exactly one row must show: the search just
        // cancelled on screen.
        p.until("the game list", [&] { return list && list->list->dataProvider() && list->list->dataProvider()->length() == 1; });
        auto row = std::dynamic_pointer_cast<VX_GameRecord>(list->list->dataProvider()->items().front()->source);
        // A row of another type reports an empty status, which fails the check below instead of
        // crashing the script.
        p.report("rowStatus", row ? row->gameStatus->text() : "");
        p.report("step", "list");
        // Raised only now, with the player on the game list, so the match cannot arrive while the
        // wait screen is still up.
        raise(file);
        p.until("Opponent Found", [&] { return p.promptShown() == "Opponent Found"; }, 60000);
        // The message is read before "Join Now" is tapped, while this prompt is still the active
        // one.
        p.report("foundMessage", p.program().activePrompt->messageText());
        p.report("step", "found");
        if (!p.tapPrompt("Join Now")) p.fail("no Join Now");
        p.report("step", "join");
        p.untilInLoadedBattle();
        reportBattle(p);
        p.meet("end", {"taker"});
    }));
    children.push_back(livetest::spawn("taker", port, [file](Player& p) { matchedTaker(p, file); }));
    livetest::collect(children, 150000);
    ASSERT_EQ(livetest::failures(children), "") << children[0].output;
    auto a = children[0].values(), b = children[1].values();
    EXPECT_EQ(a["cancelPrompt"], "Searching for Opponent");
    EXPECT_EQ(a["rowStatus"], "Searching for Opponent...");
    EXPECT_EQ(a["foundMessage"], "We've found an opponent for your match-making game! What would you like to do?");
    EXPECT_EQ(a["room"], b["room"]);
    EXPECT_EQ(a["players"], "Ardent,Bodric");
    EXPECT_EQ(b["usersInRoom"], "2");
}

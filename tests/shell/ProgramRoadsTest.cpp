/*
 * Whole routes through the program, run inside the test process: a battle from title to result, a
 * battle cut off and resumed, and starts on stores that are damaged or out of date. The store
 * directory links the steps: a test writes vexmoor.json before startProgram() or lets a running
 * program fill it, then drives the screens through taps and prompts. Results are checked twice
 * where it matters, in the live main() and in the file on disk. The seeded file must be in place
 * before the start, since the title's first prompt already depends on it.
 */
#include <fstream>

#include "ProgramTestKit.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_StateDump.hpp"

using namespace vxtest;

namespace {

class ProgramRoadsTest : public ProgramTest {};

}  // namespace

TEST_F(ProgramRoadsTest, AQuickBattleFromTheTitleIsPlayedToItsEndAndLeadsBackToANewSinglePlayerMenu) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    EXPECT_EQ(main().launchScreen->versionButton->label(), "v1.8.7");
    EXPECT_EQ(main().activePrompt, nullptr);
    ASSERT_TRUE(openSinglePlayerMenu());
    EXPECT_FALSE(main().singlePlayerMenuScreen->resumeGameButton->visible);
    // By its serial: a new menu may well stand where the old one's memory was.
    const std::uint64_t firstMenu = main().singlePlayerMenuScreen->serial();
    ASSERT_TRUE(startQuickBattle());
    // Only the game screen stays while the battle runs.
    EXPECT_EQ(main().launchScreen, nullptr);
    EXPECT_EQ(main().singlePlayerMenuScreen, nullptr);
    EXPECT_EQ(main().screenBeforeGameStart, "singlePlayerMenuScreen");
    auto engine = main().engine();
    ASSERT_EQ(engine->players.size(), 2u);
    EXPECT_EQ(engine->players[1]->playerName, "Computer 1");
    EXPECT_TRUE(main().hasCompatibleSavedGame());
    // A battle counts as a drop while it runs: 1 here, and back to 0 once the end prompt shows.
    EXPECT_EQ(main().stats()["drops"], 1);

    ASSERT_TRUE(playUntil([&] { return promptTitle() == "Defeat!" || promptTitle() == "Victory!"; }));
    EXPECT_TRUE(engine->gameOver);
    EXPECT_FALSE(main().hasCompatibleSavedGame());
    EXPECT_EQ(main().stats()["drops"], 0);
    // Either side may win, so only the sum is fixed: one finished battle adds one win or one loss.
    EXPECT_EQ(main().stats()["wins"].get<int>() + main().stats()["losses"].get<int>(), 1);

    ASSERT_TRUE(tapPromptButton("Leave Game"));
    // singlePlayerMenuScreen was null during the battle, and two null pointers compare equal, so
    // activeScreen has to be non-null before the match means arrival.
    ASSERT_TRUE(waitFor([&] { return main().activeScreen && main().activeScreen == main().singlePlayerMenuScreen; }));
    EXPECT_NE(main().singlePlayerMenuScreen->serial(), firstMenu);
    EXPECT_EQ(main().engine(), nullptr);
    EXPECT_EQ(main().gameStatus(), 0);
    EXPECT_TRUE(main().commandList().empty());
    frames(80);
    EXPECT_TRUE(main().singlePlayerMenuScreen->takesInput());
    EXPECT_TRUE(main().singlePlayerMenuScreen->quickBattleButton->visible);
    // What was counted is on the device.
    std::ifstream stored(storeDir / "vexmoor.json");
    const auto file = nlohmann::json::parse(stored);
    EXPECT_EQ(file["values"]["stats"]["drops"], 0);
    EXPECT_EQ(file["values"]["gameInProgress"], "");
}

TEST_F(ProgramRoadsTest, ABattleKilledAfterSomeTurnsIsOfferedAgainAndResumesToTheSameState) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    ASSERT_TRUE(openSinglePlayerMenu());
    ASSERT_TRUE(startQuickBattle());
    // Play on until the player's third turn is open, then kill the program: what the
    // device holds is what was flushed so far, nothing of any exit road.
    int turnsOpened = 0;
    // The condition is polled repeatedly and the button can stay enabled over several polls, so a
    // turn is counted only when it goes from closed to open. Polls reading open, open, closed,
    // open make two turns, not three.
    bool wasOpen = false;
    std::string digest;
    const auto killedStore = storeDir.string() + "_killed";
    extraDirs.push_back(killedStore);
    ASSERT_TRUE(waitFor(
        [&] {
            auto e = main().engine();
            const bool open = e && e->endTurnButtonEnabled && !e->gameOver;
            if (open && !wasOpen && ++turnsOpened == 3) {
                // Digest and store copy are taken in the same poll, before another end-turn
                // command goes out, so both describe the same moment.
                digest = VX_StateDump::digest(*e);
                std::filesystem::copy(storeDir, killedStore);
                return true;
            }
            wasOpen = open;
            if (open) e->sendEndTurnCommand();
            return false;
        },
        kMaxBattleFrames));
    ASSERT_FALSE(digest.empty());

    // Running on the copy keeps out whatever the first program still writes to storeDir.
    startProgram(killedStore);
    ASSERT_TRUE(waitForTitle());
    ASSERT_EQ(promptTitle(), VX_Main::kResumeTitle);
    ASSERT_TRUE(tapPromptButton("Yes"));
    // The saved commands are replayed after "Yes"; a digest taken while the list still runs would
    // describe a half-rebuilt battle.
    ASSERT_TRUE(waitFor([&] {
        auto e = main().engine();
        return e && e->gameStarted && !main().runningCommandList() && e->endTurnButtonEnabled;
    }));
    EXPECT_TRUE(main().isResumingGame());
    EXPECT_EQ(VX_StateDump::digest(*main().engine()), digest);
    // The resumed battle plays on to its end and returns to a new title screen.
    ASSERT_TRUE(playUntil([&] { return promptTitle() == "Defeat!" || promptTitle() == "Victory!"; }));
    ASSERT_TRUE(tapPromptButton("Leave Game"));
    // This battle was entered from the title, so leaving it leads there and not to the
    // single-player menu.
    ASSERT_TRUE(waitFor([&] { return main().activeScreen && main().activeScreen == main().launchScreen; }));
    EXPECT_EQ(main().stats()["drops"], 0);
}

TEST_F(ProgramRoadsTest, ADamagedStoreIsShownAsAMessageKeptAsideAndTheProgramStartsWithDefaults) {
    std::filesystem::create_directories(storeDir);
    // The JSON breaks off inside the spn value, so the name check below also shows that the
    // fragment "Al" was not taken over.
    std::ofstream(storeDir / "vexmoor.json") << "{\"format\":\"vexmoor-store\",\"values\":{\"spn\":\"Al";
    startProgram();
    ASSERT_TRUE(waitForTitle());
    EXPECT_EQ(promptTitle(), VX_Main::kDamagedStoreTitle);
    EXPECT_NE(main().activePrompt->messageText().find("could not be read"), std::string::npos);
    EXPECT_EQ(main().spName, VX_Main::kDefaultSpName);
    EXPECT_EQ(main().heroesList().size(), 6u);
    // rfind at position 0 is a prefix test: a file named vexmoor.json adds 0, the renamed one adds
    // 1.
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(storeDir))
        aside += e.path().filename().string().rfind("vexmoor.json.damaged-", 0) == 0;
    EXPECT_EQ(aside, 1);
    ASSERT_TRUE(tapPromptButton("OK"));
    frames(2);
    EXPECT_EQ(main().activePrompt, nullptr);
    EXPECT_TRUE(openSinglePlayerMenu());
}

TEST_F(ProgramRoadsTest, ADamagedSavedListIsShownAsAMessageAndClearedInsteadOfLoadingForever) {
    const std::string damaged[] = {
        "<c>cT=eT|nId=1</c>",                                        // first entry not a start command
        "<c>cT=sG|pS=n:A;iB:0</c><c>cT=sG|pS=n:B;iB:0</c>",          // a second start command
        "<c>cT=sG|pS=n:A;iB:0</c><c>cT=eT",                          // an entry never closed
    };
    for (const std::string& list : damaged) {
        std::filesystem::remove_all(storeDir);
        std::filesystem::create_directories(storeDir);
        nlohmann::json file = {{"format", "vexmoor-store"},
                               {"values", {{"gameInProgress", list}, {"saveVersion", "1.8.7"}}}};
        std::ofstream(storeDir / "vexmoor.json") << file.dump();
        startProgram();
        ASSERT_TRUE(waitForTitle()) << list;
        // All three lists still get the resume offer; the damage comes to light only after "Yes".
        // The few frames that follow are a fixed limit, so a load that never ends fails the title
        // check instead of hanging the test.
        ASSERT_EQ(promptTitle(), VX_Main::kResumeTitle) << list;
        ASSERT_TRUE(tapPromptButton("Yes"));
        frames(5);
        EXPECT_EQ(promptTitle(), VX_Main::kDamagedListTitle) << list;
        EXPECT_EQ(main().engine(), nullptr);
        EXPECT_EQ(main().activeScreen, main().launchScreen);
        EXPECT_FALSE(main().hasCompatibleSavedGame());
        EXPECT_FALSE(main().isResumingGame());
        // Read from disk while the program is still running, so the clearing cannot have waited
        // for an exit.
        nlohmann::json stored = nlohmann::json::parse(std::ifstream(storeDir / "vexmoor.json"));
        EXPECT_EQ(stored["values"]["gameInProgress"], "") << list;
    }
}

TEST_F(ProgramRoadsTest, ASavedGameOfAnOlderVersionIsNotOffered) {
    std::filesystem::create_directories(storeDir);
    // The list is not empty, so a missing save cannot be the reason that no prompt appears.
    nlohmann::json file = {{"format", "vexmoor-store"},
                           {"values", {{"gameInProgress", "<c>cT=sG</c>"}, {"saveVersion", "1.7.9"}}}};
    std::ofstream(storeDir / "vexmoor.json") << file.dump();
    startProgram();
    ASSERT_TRUE(waitForTitle());
    EXPECT_EQ(main().activePrompt, nullptr);
    EXPECT_FALSE(main().hasCompatibleSavedGame());
}

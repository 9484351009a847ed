/*
 * Drives a whole program from the title screen through battles, replays, saved games, added
 * screens and asynchronous games, and checks what the main controller keeps, releases and stores.
 * Most tests send commands or tap buttons, run frames until a state is reached and then read the
 * controller, its engine or the JSON store file. One test runs the real executable as a child
 * process, because a signal would otherwise hit the test program itself. Prompts and battles come
 * up over several frames, so a wait has to stand between an action and its check.
 */
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "ProgramTestKit.hpp"
#include "shell/prompts/VX_GeneralPrompts.hpp"
#include "vx/VX_StateDump.hpp"
#include "vx/services/VX_HeadlessMain.hpp"

using namespace vxtest;

namespace {

class VX_MainTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        startProgram();
        ASSERT_TRUE(waitForTitle());
    }
    bool inBattle() {
        // The order counts: the battle is started from the single player menu, and the second call
        // is skipped when the menu does not open.
        return openSinglePlayerMenu() && startQuickBattle();
    }
};

}  // namespace

TEST_F(VX_MainTest, ATextThatBeginsWithAListMarkIsNeverRunAsOneCommand) {
    // In a command list each entry stands between <c> and </c>, while this call takes one bare
    // command. A text with the mark brings the damaged list prompt and starts no engine.
    main().addToCommandQue("<c>cT=eT|nId=1</c>");
    EXPECT_EQ(main().engine(), nullptr);
    EXPECT_EQ(promptTitle(), VX_Main::kDamagedListTitle);
    EXPECT_EQ(main().activePrompt->messageText(), VX_Main::kDamagedListMessage);
}

TEST_F(VX_MainTest, CommandsThatComeInTheMenusAreNotKept) {
    // With no battle to take them, 2000 commands would pile up in the early queue if they were
    // held for later.
    for (int i = 0; i < 1000; ++i) {
        main().addToCommandQue("cT=chat|m=hello " + std::to_string(i));
        main().addToCommandQue("cT=cS|tE=" + std::to_string(i));
    }
    EXPECT_TRUE(main().earlyQueue().empty());
}

TEST_F(VX_MainTest, LobbyCommandsForOthersOrOfflineDoNothingAndReachTheLobbysHandler) {
    int updates = 0;
    // Handlers are found by the command's cT value. The counter shows that updateMap arrives once
    // and that the three commands before it do not end up here.
    main().lobbyCommandHandlers["updateMap"] = [&](FlatRecord&) { ++updates; };
    main().addToCommandQue("cT=bootPlayer|userId=0|roomId=-1");
    main().addToCommandQue("cT=banPlayer|userId=7|roomId=3");
    main().addToCommandQue("cT=makePlayer|userId=0|roomId=-1");
    main().addToCommandQue("cT=updateMap|mId=6");
    EXPECT_EQ(main().activePrompt, nullptr);
    EXPECT_EQ(main().activeScreen, main().launchScreen);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(main().engine(), nullptr);
}

TEST_F(VX_MainTest, AStartCommandDuringABattleReleasesTheRunningBattleFirst) {
    ASSERT_TRUE(inBattle());
    // Taken before the second start, so the old engine can still be asked whether it was released.
    auto first = main().engine();
    // Cuts the first entry out of its marks. In "<c>cT=eT</c>" the end mark is at 8, so substr(3,
    // 5) gives "cT=eT".
    std::string start = main().commandList().substr(3, main().commandList().find("</c>") - 3);
    main().addToCommandQue(start);
    EXPECT_TRUE(first->isDestructed());
    ASSERT_TRUE(main().engine());
    EXPECT_NE(main().engine(), first);
    ASSERT_TRUE(waitFor([&] { return main().engine() && main().engine()->gameStarted; }));
    // A second child would mean that the view of the old battle was left on the screen.
    EXPECT_EQ(main().gameScreen->numChildren(), 1);
}

TEST_F(VX_MainTest, EndingABattleStopsOnlyTheBattlesOwnFrameProcesses) {
    ASSERT_TRUE(inBattle());
    int programTicks = 0;
    // Started outside the battle's group, so it stands for a process of the program that must
    // outlive the battle.
    auto programProcess = Animate::onFrame([&] { ++programTicks; });
    // The group is copied now because the engine is gone once the room is left.
    const Animate::Group battle = main().engine()->animateGroup;
    frames(200);
    main().server()->leaveGameRoom();
    EXPECT_EQ(Animate::groupProcessCount(battle), 0);
    EXPECT_TRUE(programProcess->isActive());
    const int before = programTicks;
    frames(3);
    // Exactly one tick a frame: the process was neither stopped nor registered twice.
    EXPECT_EQ(programTicks, before + 3);
    Animate::killProcess(programProcess);
    // The screen the battle came from slides in as usual.
    ASSERT_TRUE(waitFor([&] { return main().activeScreen == main().singlePlayerMenuScreen; }));
    frames(80);
    // The button must end at its resting place, which it would not reach if the slide had been
    // stopped along with the battle's processes.
    EXPECT_DOUBLE_EQ(main().singlePlayerMenuScreen->quickBattleButton->y, VX_SinglePlayerMenuScreen::kPictureTop);
}

TEST_F(VX_MainTest, WatchReplayFromTheEndOfGamePromptPlaysTheFinishedBattleWithItsPausesAgain) {
    ASSERT_TRUE(inBattle());
    ASSERT_TRUE(playUntil([&] { return promptTitle() == "Defeat!" || promptTitle() == "Victory!"; }));
    // The digest is compared with that of the replay at its end, so the battle must have come to
    // rest before it is taken.
    ASSERT_TRUE(settleBattle());
    const std::string finalDigest = VX_StateDump::digest(*main().engine());
    const std::string list = main().commandList();
    const auto old = main().engine();
    // Each entry holds two "<" signs, one in <c> and one in </c>, so half their number is the
    // number of commands.
    const int commands = static_cast<int>(std::count(list.begin(), list.end(), '<')) / 2;
    ASSERT_TRUE(tapPromptButton("Watch Replay"));
    // The old battle is released after its own prompt's callback, never inside it.
    EXPECT_TRUE(old->isDestructed());
    EXPECT_TRUE(main().watchingReplay());
    int framesTaken = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            ++framesTaken;
            auto e = main().engine();
            // The old engine is already over and would end the wait at once, so it is ruled out.
            // The list must also have run out, or the digest would be taken too early.
            return e && e != old && e->gameOver && !main().runningCommandList();
        },
        ProgramTest::kMaxBattleFrames));
    EXPECT_EQ(VX_StateDump::digest(*main().engine()), finalDigest);
    // Every command after the start waits 20 frames before it plays.
    EXPECT_GT(framesTaken, (commands - 1) * 20);
    EXPECT_FALSE(main().hasCompatibleSavedGame());
}

TEST_F(VX_MainTest, TheExitRoadStoresThePlayTimeAndFlushesTheStore) {
    // Some time has to pass in the program, or the stored play time could be 0 and prove nothing.
    frames(40);
    program->requestExit();
    EXPECT_TRUE(program->finished());
    EXPECT_EQ(program->exitCode(), 0);
    // The program object still exists at this point, so what the file holds was written by the
    // exit and not by its destruction.
    nlohmann::json stored = nlohmann::json::parse(std::ifstream(storeDir / "vexmoor.json"));
    EXPECT_GT(stored["values"]["stats"]["timePlayed"].get<long long>(), 0);
}

TEST(VX_MainProcessTest, SigtermTakesTheExitRoadOfTheRunningProgram) {
    // The process id keeps test runs at the same time from sharing a store. A folder left by an
    // earlier run with the same id is cleared first.
    const std::string dir = testing::TempDir() + "vx_sigterm_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    const std::string exe = std::string(VX_BIN_DIR) + "/vexmoor";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child sends both its outputs into the pipe and becomes the program. execl returns only
    // when it fails, and _exit then leaves without running the exit handlers copied from the test
    // program.
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(exe.c_str(), exe.c_str(), "--headless", "--store", dir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The signal goes once the program runs its main screen (a loaded machine starts slowly;
    // before the handler is in place the default action would end the process unasked): it
    // says so when it asks the desktop to keep awake, after the handler is installed.
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (said.find("Desktop: keep awake") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // The wait is cut into pieces of 100 ms so that the deadline is looked at again even when
        // the child says nothing.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[512];
        const auto n = ::read(out[0], buf, sizeof buf);
        // A read of 0 means that the child closed its output, most likely by ending. The check
        // below then fails and shows what it had said.
        if (n <= 0) break;
        said.append(buf, static_cast<std::size_t>(n));
    }
    ASSERT_NE(said.find("Desktop: keep awake"), std::string::npos) << said;
    ::kill(child, SIGTERM);
    // What it says on the way out is read, so that it never blocks on a full pipe.
    char buf[512];
    // Runs until the read meets the end of the pipe. That end comes because the parent closed its
    // own writing end after the fork.
    while (::read(out[0], buf, sizeof buf) > 0) {
    }
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells an exit of its own from death by the signal's default action, for which WIFEXITED is
    // false.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream stored(dir + "/vexmoor.json");
    ASSERT_TRUE(stored.good());
    const auto file = nlohmann::json::parse(stored);
    EXPECT_TRUE(file["values"]["stats"].is_object());
    std::filesystem::remove_all(dir);
}

TEST_F(VX_MainTest, ANameWithACommandSeparatorIsRefusedWithAMessageAndNeverReachesAStartCommand) {
    // The list holds the signs that split commands and their fields, an entry mark, and the empty
    // name. The same refusal and message are expected for them all.
    for (const char* bad : {"Al|ia", "Al=ia", "Al;ia", "Al:ia", "Al,ia", "Al<c>ia", ""}) {
        EXPECT_FALSE(main().setSpName(bad)) << bad;
        EXPECT_EQ(promptTitle(), VX_Main::kBadNameTitle);
        // A refused name leaves the current one as it was, here still the default.
        EXPECT_EQ(main().spName, VX_Main::kDefaultSpName);
        main().hidePrompt();
    }
    EXPECT_TRUE(main().setSpName("Alia the Bold"));
    EXPECT_EQ(main().spName, "Alia the Bold");
    // A stored name that holds a separator is not taken at the next start.
    nlohmann::json stored = nlohmann::json::parse(std::ifstream(storeDir / "vexmoor.json"));
    EXPECT_EQ(stored["values"]["spn"], "Alia the Bold");
    // Put into a command unchanged, this name would end its own field at the bar and add a second
    // cT field.
    stored["values"]["spn"] = "Mal|cT=eT";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the next start reads it.
    std::ofstream(storeDir / "vexmoor.json") << stored.dump();
    startProgram();
    ASSERT_TRUE(waitForTitle());
    EXPECT_EQ(main().spName, VX_Main::kDefaultSpName);
}

TEST_F(VX_MainTest, ANewBattleOverASavedOneAsksFirstAndCancelLeavesTheMenuTakingInput) {
    ASSERT_TRUE(inBattle());
    // The saved battle is read once the player may end a turn, when the store holds a game in
    // progress.
    ASSERT_TRUE(waitFor([&] { return main().engine()->endTurnButtonEnabled; }, ProgramTest::kMaxBattleFrames));
    const std::string saved = nlohmann::json::parse(std::ifstream(storeDir / "vexmoor.json"))["values"]["gameInProgress"];
    ASSERT_FALSE(saved.empty());
    program->requestExit();
    startProgram();
    ASSERT_TRUE(waitForTitle());
    ASSERT_EQ(promptTitle(), VX_Main::kResumeTitle);
    // Declining to resume does not throw the saved battle away: the menu still shows its resume
    // button.
    ASSERT_TRUE(tapPromptButton("No"));
    ASSERT_TRUE(openSinglePlayerMenu());
    EXPECT_TRUE(main().singlePlayerMenuScreen->resumeGameButton->visible);
    tap(*main().singlePlayerMenuScreen->quickBattleButton);
    EXPECT_FALSE(main().singlePlayerMenuScreen->takesInput());  // during the jive
    ASSERT_TRUE(waitFor([&] { return main().activePrompt != nullptr; }));
    EXPECT_EQ(promptTitle(), VX_SinglePlayerMenuScreen::kInProgressTitle);
    ASSERT_TRUE(tapPromptButton("Cancel"));
    frames(2);
    EXPECT_EQ(main().activeScreen, main().singlePlayerMenuScreen);
    // Input was shut off by the tap on the button. If Cancel did not turn it on again, the menu
    // would stay dead and the second tap below would do nothing.
    EXPECT_TRUE(main().singlePlayerMenuScreen->takesInput());
    EXPECT_EQ(main().engine(), nullptr);
    tap(*main().singlePlayerMenuScreen->quickBattleButton);
    ASSERT_TRUE(waitFor([&] { return main().activePrompt != nullptr; }));
    ASSERT_TRUE(tapPromptButton("Continue"));
    ASSERT_TRUE(waitFor([&] { return main().engine() && main().engine()->gameStarted; }));
    // Continue starts a new battle, so the controller must not treat it as the saved one, and the
    // stored game must differ from the old text.
    EXPECT_FALSE(main().isResumingGame());
    const std::string now = nlohmann::json::parse(std::ifstream(storeDir / "vexmoor.json"))["values"]["gameInProgress"];
    EXPECT_NE(now, saved);
}

namespace {
// A screen another part of the program brings.
class AddedScreen : public VX_Screen {
public:
    int resizes = 0;
    void resizeScreen() override { ++resizes; }
};
}  // namespace

TEST_F(VX_MainTest, ScreensOthersAddAreFoundByFieldReleasedForABattleAndMadeAgainAfterIt) {
    int made = 0;
    // The factory counts its calls, which tells a screen that was made again from one that was
    // kept. The two entries differ in their flags: the one with true, true goes when a battle
    // starts and is made again after it, the one with false, false stays the same object.
    main().addScreen("gameListScreen", {[&] {
                                            ++made;
                                            return std::make_shared<AddedScreen>();
                                        },
                                        true, true, nullptr});
    main().addScreen("myAccountScreen", {[] { return std::make_shared<AddedScreen>(); }, false, false, nullptr});
    ASSERT_TRUE(main().screenNamed("gameListScreen"));
    EXPECT_EQ(made, 1);
    const auto lobby = main().screenNamed("myAccountScreen");
    EXPECT_EQ(main().fieldOf(lobby.get()), "myAccountScreen");
    // The cast holds because the factory above makes nothing but AddedScreen.
    auto list = std::static_pointer_cast<AddedScreen>(main().screenNamed("gameListScreen"));
    main().switchScreen(list);
    frames(60);
    EXPECT_GT(list->resizes, 0);
    EXPECT_DOUBLE_EQ(list->scaleX, 1);
    main().switchScreen(main().launchScreen);
    frames(30);
    ASSERT_TRUE(inBattle());
    EXPECT_EQ(main().screenNamed("gameListScreen"), nullptr);
    EXPECT_EQ(main().screenNamed("myAccountScreen"), lobby);
    main().server()->leaveGameRoom();
    EXPECT_TRUE(main().screenNamed("gameListScreen"));
    // The test still holds the first list screen, so the count, not the pointer, shows that a new
    // one was made.
    EXPECT_EQ(made, 2);
}


TEST_F(VX_MainTest, AJoiningUserGetsTheListWithADisconnectCommandPerPlayerAfterTheStart) {
    ASSERT_TRUE(inBattle());
    ASSERT_TRUE(waitFor([&] { return main().engine()->endTurnButtonEnabled; }, ProgramTest::kMaxBattleFrames));
    std::string error;
    const auto list = VX_HeadlessMain::splitCommandList(main().commandListForJoiningUser(), error);
    const auto own = VX_HeadlessMain::splitCommandList(main().commandList(), error);
    // The two more entries are one disconnect command for each of the two players. They stand at 1
    // and 2, right behind the start, so the second command of the own list moves from 1 to 3.
    ASSERT_EQ(list.size(), own.size() + 2);
    EXPECT_EQ(list[0], own[0]);
    for (int i : {1, 2}) EXPECT_EQ(Utils::stringToObject(list[i]).text("cT"), "dL");
    EXPECT_EQ(list[3], own[1]);
}

TEST_F(VX_MainTest, AnAsynchronousGameLoadsWithItsRecordIdAndAClockMadeFromItsDuration) {
    // The duration of 90 seconds appears twice, as 90000 milliseconds in tE and unchanged in gD.
    EXPECT_EQ(VX_Main::getFakeClockSync(90), "cT=cS|tE=90000|tETS=0|tEP=0|tP=0|iP=0|gD=90");
    // An empty command list cannot be loaded: a prompt says so and no asynchronous game is left
    // pending.
    main().loadGame(42, "", 0, 0, 0);
    EXPECT_EQ(promptTitle(), VX_Main::kCantLoadTitle);
    EXPECT_FALSE(main().loadingAsyncGame());
    main().hidePrompt();
    // A two-player list from a quick battle's start, as the server would keep it.
    ASSERT_TRUE(inBattle());
    // Takes the first entry with its marks; the 4 is the length of "</c>".
    std::string start = main().commandList().substr(0, main().commandList().find("</c>") + 4);
    // The server keeps the start command without a record id of its own.
    const auto recordId = start.find("gId=-1");
    ASSERT_NE(recordId, std::string::npos);
    // "gId=-1" has six characters and one bar goes with it, which makes 7. The bar in front is
    // taken if there is one, otherwise the one behind, so no empty field stays: "a=1|gId=-1|b=2"
    // becomes "a=1|b=2".
    if (start[recordId - 1] == '|')
        start.erase(recordId - 1, 7);
    else
        start.erase(recordId, 7);
    main().server()->leaveGameRoom();
    frames(5);
    // This call takes in the list and the record id, and the names of the players can be read at
    // once. The battle itself starts with loadAsyncGame below.
    main().loadGame(42, start, 90, 0, 0);
    EXPECT_TRUE(main().loadingAsyncGame());
    EXPECT_EQ(main().gameRecordId(), 42);
    EXPECT_EQ(main().getHumanPlayersList(), "Vexmoor Player,Computer 1");
    main().loadAsyncGame();
    ASSERT_TRUE(waitFor([&] { return main().engine() && main().engine()->gameStarted; }));
    EXPECT_TRUE(main().engine()->isAsync);
    // The start command no longer carries an id, so 42 can only have come from the loadGame call.
    EXPECT_EQ(main().gameRecordId(), 42);
    EXPECT_NE(main().commandList().find("async="), std::string::npos);
}

TEST_F(VX_MainTest, TheTurnSubmittedPromptOffersTheNextGameOnlyWhileOneWaits) {
    // The one active game is the game just played, so none other waits and the prompt has two
    // buttons.
    main().activeGames() = {7};
    main().setGameRecordId(7);
    main().showTurnSubmitPrompt();
    frames(1);
    ASSERT_EQ(promptTitle(), "Turn Submitted Successfully");
    EXPECT_EQ(main().activePrompt->buttons().size(), 2u);
    // Game 8 now waits besides the current game 7, which brings the third button.
    main().activeGames() = {7, 8};
    main().showTurnSubmitPrompt();
    frames(1);
    const auto buttons = main().activePrompt->buttons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[2].first, "Next Game");
    ASSERT_TRUE(tapPromptButton("Next Game"));
    EXPECT_EQ(main().activeScreen, main().gameScreen);
    EXPECT_EQ(promptTitle(), VX_ProcessingRequestPrompt::kTitle);
    // The finished game 7 has left the list, and the game being fetched stays in it.
    EXPECT_EQ(main().activeGames(), std::vector<int>{8});
}

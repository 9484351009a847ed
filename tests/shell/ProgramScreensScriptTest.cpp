// `vexmoor --headless --store DIR --script FILE` as a real process: the signals that end it
// and a saved game that is no list, from the title screen on.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "nlohmann/json.hpp"
#include "shell/multiuser/MultiuserTestKit.hpp"

// POSIX leaves the declaration of environ to the program; start() copies its entries for the
// child.
extern char** environ;

namespace {

// Runs the program as a child process in a directory of its own, which holds the store, the script
// and the child's standard error. start() sets pid and fd, readUntil() gathers standard output in
// `out`, and waitForExit() drains the rest and reaps the child. A value of -1 means no child to
// reap or no pipe to close. `out` keeps growing across starts until a test clears it.
class ProgramScreensScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests running in parallel out of each other's
        // directories.
        base = std::filesystem::path(testing::TempDir()) /
               ("vx_screens_script_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "store");
    }
    void TearDown() override {
        // Only a child that was not reaped is killed here. The check matters: kill() with -1 would
        // signal every process the user may signal.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (fd >= 0) ::close(fd);
        std::filesystem::remove_all(base);
    }

    // Starts the program on the script with its standard output on a pipe.
    void start(const std::string& script, const std::vector<std::string>& extra = {}, const std::string& server = "") {
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the child opens it.
        std::ofstream(base / "script.txt") << script;
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        // The actions run in the child in the order added. Standard error goes to a file, because
        // a second pipe that nobody reads could fill up and block the child.
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, (base / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args{std::string(VX_BIN_DIR) + "/vexmoor", "--headless", "--store",
                                      (base / "store").string(), "--script", (base / "script.txt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        // argv holds pointers into the strings of args, so args must not change from here until
        // the spawn; env and envp below are tied in the same way.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // An inherited VEXMOOR_SERVER is left out, so the child sees that variable only when the
        // test names a server.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("VEXMOOR_SERVER=", 0) != 0) env.emplace_back(*e);
        if (!server.empty()) env.push_back("VEXMOOR_SERVER=" + server);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The parent's write end is closed by now; while it stayed open, reading from this end
        // would never report the end of the output.
        fd = out[0];
    }
    // Reads the program's output until it holds the text, or the deadline passes.
    bool readUntil(const std::string& text, int ms = 60000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The whole gathered text is searched each time, so a match split over two reads, "Single
        // Pl" and then "ayer", is still found.
        while (out.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char buffer[4096];
            const auto n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) return out.find(text) != std::string::npos;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    // The exit status once the process ended by itself within the deadline; -1 otherwise.
    int waitForExit(int ms = 60000) {
        // One time limit covers both draining and waiting: if the pipe stays open for all of it,
        // the loop below does not run and the result is -1. Draining comes first because a child
        // blocked on a full pipe could not exit.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        readUntil("\x01never", ms);  // drains the pipe until it closes
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                // The process id is free for reuse once reaped, so TearDown must not signal it.
                pid = -1;
                // A child ended by SIGTERM, signal 15, gives 143, which sets it apart from one
                // that handled the signal and returned 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            // Polling no descriptors is a plain 10 ms sleep between checks.
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 10);
        }
        return -1;
    }
    // Reads the file anew on each call; a missing or cut-off file makes parse throw, which fails
    // the test.
    nlohmann::json stored() { return nlohmann::json::parse(std::ifstream(base / "store" / "vexmoor.json"))["values"]; }

    std::filesystem::path base;
    pid_t pid = -1;
    int fd = -1;
    std::string out;
};

}  // namespace

TEST_F(ProgramScreensScriptTest, TermAndInterruptTakeTheExitRoadOfAScriptedRun) {
    for (const int signal : {SIGTERM, SIGINT}) {
        out.clear();
        // The last line waits for a text that does not come, so the script is still busy when the
        // signal arrives.
        start("until \"Single Player\" 600\ntexts\nuntil \"never shown\" 1000000\n");
        ASSERT_TRUE(readUntil("Single Player")) << out;
        ASSERT_EQ(::kill(pid, signal), 0);
        // The exit road: the process ends with status 0 and the statistics are stored.
        EXPECT_EQ(waitForExit(), 0) << signal;
        ::close(fd);
        fd = -1;
        EXPECT_TRUE(stored()["stats"].contains("timePlayed")) << signal;
        // The interrupted wait must not be reported as a failed one.
        std::ifstream err(base / "err.txt");
        const std::string text((std::istreambuf_iterator<char>(err)), {});
        EXPECT_EQ(text.find("not shown within"), std::string::npos) << text;
    }
}

TEST_F(ProgramScreensScriptTest, ASavedGameThatIsNoListIsOfferedOnceThenClearedWithAMessage) {
    // The saved value has no <c> entries at all, yet it is offered like a proper list and rejected
    // only after "Yes".
    nlohmann::json file = {{"format", "vexmoor-store"},
                           {"values", {{"gameInProgress", "cT=sG|pS=n:A"}, {"saveVersion", "1.8.7"}}}};
    std::ofstream(base / "store" / "vexmoor.json") << file.dump();
    start("until \"Resume Game\" 600\ntap \"Yes\"\nuntil \"Damaged Game\" 20\ntexts\ntap \"okButton\"\n");
    ASSERT_EQ(waitForExit(), 0) << out;
    EXPECT_NE(out.find("Your saved game could not be read and has been cleared"), std::string::npos) << out;
    EXPECT_EQ(stored()["gameInProgress"], "");
    // The next start offers nothing.
    out.clear();
    start("until \"Single Player\" 600\ntexts\n");
    ASSERT_EQ(waitForExit(), 0) << out;
    EXPECT_EQ(out.find("Resume Game"), std::string::npos) << out;
}

TEST_F(ProgramScreensScriptTest, TheTitleMenusSettingsPromptsAndAccessFormsPassTheLintAtEverySize) {
    mutest::ServerProcess server;
    ASSERT_TRUE(server.start());
    // Each screen once its entrance is over; `lint` fails the run with what it found.
    const std::string script = R"(until "Single Player" 600
wait 90
lint
tap "playButton"
wait 200
lint
key Home
lint
tap "Settings"
lint
tap "Next Track"
until "Music tracks can only be changed during a game." 5
lint
tap "okButton"
tap "mainMenuButton"
tap "Exit"
until "Are you sure you want to exit Vexmoor?" 5
lint
tap "Cancel"
tap "Close Menu"
tap "backButton"
wait 200
tap "multiplayerButton"
until "Log In" 400000
wait 90
lint
tap "Register"
wait 5
lint
tap "Register"
until "Invalid Registration" 200
lint
)";
    // Wide, narrow and upright stages, one of them at a higher density. Each round gets an empty
    // store, so settings from one size cannot affect the next.
    for (const auto& [size, dpi] : {std::pair{"800x480", "96"}, std::pair{"1280x720", "96"}, std::pair{"1920x1080", "96"},
                                    std::pair{"1024x768", "132"}, std::pair{"480x800", "96"}}) {
        out.clear();
        std::filesystem::remove_all(base / "store");
        std::filesystem::create_directories(base / "store");
        start(script, {"--size", size, "--dpi", dpi}, "127.0.0.1:" + std::to_string(server.port));
        const int status = waitForExit(240000);
        std::ifstream err(base / "err.txt");
        const std::string text((std::istreambuf_iterator<char>(err)), {});
        // Shows the last 3000 characters: a log of 5000 starts at 2000. The comparison keeps the
        // unsigned subtraction from wrapping on short logs. A failed size does not stop the
        // remaining ones.
        EXPECT_EQ(status, 0) << size << "\n" << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

// A guest comes from the title to the chat lobby and types at once, without a tap on the
// input line: the lobby gave it the focus as it came in, and the line comes back from the
// server into the conversation. So in the game room the guest opens from there.
TEST_F(ProgramScreensScriptTest, AGuestTypesInTheChatLobbyAndItsGameRoomAsTheyComeInAndSeesItsLines) {
    mutest::ServerProcess server;
    ASSERT_TRUE(server.start());
    // The awaited texts begin with "]: ", which the typed text lacks, so the line still standing
    // in the input field cannot satisfy them.
    start(R"(until "Single Player" 600
settle 600
tap "multiplayerButton"
until "Play as Guest" 400000
settle 600
tap "Play as Guest"
until "Chat Lobby" 400000
tap? "OK"
settle 600
tap "Chat Lobby"
until "Users" 400000
settle 600
type Hello from the title
key Enter
until "]: Hello from the title" 400000
lint
tap "New Game"
until "Game name" 400000
settle 600
type Room of mine
tap "OK"
until "Room [ Room of mine ] joined" 400000
settle 600
type Hello from the room
key Enter
until "]: Hello from the room" 400000
lint
texts
)",
          {}, "127.0.0.1:" + std::to_string(server.port));
    const int status = waitForExit(240000);
    std::ifstream err(base / "err.txt");
    const std::string text((std::istreambuf_iterator<char>(err)), {});
    EXPECT_EQ(status, 0) << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    // The sender's name in front shows the line as part of the conversation.
    EXPECT_NE(out.find("[ Guest1 ]: Hello from the room"), std::string::npos) << out;
}

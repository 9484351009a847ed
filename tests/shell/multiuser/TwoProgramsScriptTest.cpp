// Two `vexmoor --headless --script` processes against one vexmoor-server of this build: a
// member and a guest meet in the chat lobby and talk, each seeing the other's line as text.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "shell/ProgramProcess.hpp"
#include "shell/multiuser/MultiuserTestKit.hpp"

namespace {

// One child process, begun by start() and collected by finish(). A null pipe means it was not
// started or has already been collected, and status stays -1 until finish() sets it, so a program
// that was never collected cannot pass for one that ended with 0.
struct Program {
    FILE* pipe = nullptr;
    std::filesystem::path err;
    std::string out;
    int status = -1;
};

// Returns as soon as the process is launched, without waiting for it, so that two programs can run
// side by side. Each gets its own folder, which keeps their stores, scripts and error files apart.
Program start(const std::filesystem::path& dir, std::uint16_t port, const std::string& script) {
    std::filesystem::create_directories(dir / "store");
    // The temporary stream is closed at the end of this statement, so the whole script is on disk
    // before popen starts the program that reads it.
    std::ofstream(dir / "script.txt") << script;
    Program run;
    run.err = dir / "err.txt";
    run.pipe = ::popen(vxtest::headlessProgram(dir / "store", dir / "script.txt", run.err, "", port).c_str(), "r");
    return run;
}

// Collects the exit status and the output. Clearing the pipe makes a second call return at once
// and keep the first result.
void finish(Program& run) {
    if (!run.pipe) return;
    run.status = vxtest::finishCommand(run.pipe, run.out);
    run.pipe = nullptr;
}

std::string tail(const std::filesystem::path& file) { return vxtest::tailOf(vxtest::fileText(file)); }

}  // namespace

TEST(TwoProgramsScriptTest, AMemberAndAGuestMeetInTheChatLobbyAndTalk) {
    mutest::ServerProcess server;
    // The same name and password that the member's script types into the login form.
    ASSERT_TRUE(server.createAccount("Wanderer", "Secret Pass"));
    ASSERT_TRUE(server.start());
    // The process id keeps test runs that overlap out of each other's folders; remove_all clears
    // what an earlier run with the same id may have left.
    const auto base = std::filesystem::path(testing::TempDir()) / ("vx_two_programs_" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);

    // The chat line is at the bottom of the chat between the two lists.
    const std::string member = "until \"Multiplayer\" 2000\n"
                               "tap \"Multiplayer\"\n"
                               "until \"Log In\" 400000\n"
                               "wait 90\n"
                               "tap 470 160\n"
                               "type Wanderer\n"
                               "tap 470 210\n"
                               "type Secret Pass\n"
                               "tap \"Log In\"\n"
                               "until \"Registration Successful\" 400000\n"
                               "tap \"OK\"\n"
                               "until \"Chat Lobby\" 400000\n"
                               "wait 60\n"
                               "tap \"Chat Lobby\"\n"
                               "until \"Users (2)\" 400000\n"
                               "wait 60\n"
                               "tap 400 460\n"
                               "wait 5\n"
                               "type <b>hi</b>\n"
                               "key Enter\n"
                               "until \"from the guest <i>\" 400000\n"
                               "texts\n"
                               // Still in the lobby while the guest reads its own screen.
                               "wait 400\n";
    // The guest speaks only after it has read the member's line, and the member's script waits for
    // the guest's answer, so the order of the two lines is fixed.
    const std::string guest = "until \"Multiplayer\" 2000\n"
                              "tap \"Multiplayer\"\n"
                              "until \"Play as Guest\" 400000\n"
                              "wait 90\n"
                              "tap \"Play as Guest\"\n"
                              "until \"Welcome, Guest\" 400000\n"
                              "tap \"OK\"\n"
                              "until \"Chat Lobby\" 400000\n"
                              "wait 60\n"
                              "tap \"Chat Lobby\"\n"
                              "until \"Users (2)\" 400000\n"
                              "until \"[ Wanderer ]: <b>hi</b>\" 400000\n"
                              "wait 60\n"  // the line may come while the lobby still slides in
                              "tap 400 460\n"
                              "wait 5\n"
                              "type from the guest <i>\n"
                              "key Enter\n"
                              "until \"]: from the guest <i>\" 400000\n"
                              "texts\n";
    // Both must be running before either is collected: each script waits for "Users (2)", which a
    // program alone in the lobby would not see.
    Program a = start(base / "member", server.port, member);
    Program b = start(base / "guest", server.port, guest);
    ASSERT_NE(a.pipe, nullptr);
    ASSERT_NE(b.pipe, nullptr);
    finish(a);
    finish(b);
    EXPECT_EQ(a.status, 0) << a.out << tail(a.err);
    EXPECT_EQ(b.status, 0) << b.out << tail(b.err);
    // Each saw both lines, as typed: the markup stayed text. ("Users (2)" held for both.)
    for (const Program* run : {&a, &b}) {
        EXPECT_NE(run->out.find("[ Wanderer ]: <b>hi</b>"), std::string::npos) << run->out;
        // The search starts at the closing bracket, so the check does not depend on the name the
        // guest is given.
        EXPECT_NE(run->out.find("]: from the guest <i>"), std::string::npos) << run->out;
    }
    std::filesystem::remove_all(base);
}

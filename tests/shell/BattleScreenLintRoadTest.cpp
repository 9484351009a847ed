// The battle screen checked as a player sees it (`lint`) at its main moments, at five
// screen sizes, on the roads from the title screen: a quick battle and a tutorial mission,
// each a `vexmoor --headless --script` process; the sizes run side by side.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/ProgramProcess.hpp"

namespace {

struct Size {
    const char* size;
    int dpi;
};
const Size kSizes[] = {{"800x480", 96}, {"1280x720", 96}, {"1920x1080", 96}, {"1024x768", 132}, {"480x800", 96}};

class BattleScreenLintRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = std::filesystem::path(testing::TempDir()) /
               ("vx_lintroad_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base);
    }
    void TearDown() override { std::filesystem::remove_all(base); }

    struct Run {
        std::string size;
        FILE* pipe = nullptr;
        std::filesystem::path err;
        std::string out;
        int status = -1;
    };
    // Plays the script at every size at once and returns each run's status and errors.
    std::vector<Run> playAtEverySize(const std::string& script) {
        std::vector<Run> runs;
        for (const auto& s : kSizes) {
            const auto dir = base / s.size;
            std::filesystem::create_directories(dir / "store");
            std::ofstream(dir / "script.vxs") << script;
            Run r;
            r.size = s.size;
            r.err = dir / "err.txt";
            const std::string options = std::string("--seed 5 --size ") + s.size + " --dpi " + std::to_string(s.dpi);
            r.pipe = ::popen(vxtest::headlessProgram(dir / "store", dir / "script.vxs", r.err, options).c_str(), "r");
            runs.push_back(std::move(r));
        }
        for (auto& r : runs) {
            if (r.pipe) r.status = vxtest::finishCommand(r.pipe, r.out);
        }
        return runs;
    }
    static std::string errors(const Run& r) {
        const std::string all = vxtest::fileText(r.err);
        // The lines of the script driver, not the sanitizer's closing notes.
        std::string mine;
        std::size_t at = 0;
        for (std::size_t end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = all.substr(at, end - at);
            if (line.find(".vxs:") != std::string::npos || line.rfind("  ", 0) == 0) mine += line + "\n";
        }
        return mine;
    }
    std::filesystem::path base;
};

const char* kToSinglePlayer = "until \"Single Player\" 600\nwait 90\ntap \"playButton\"\nwait 80\n";

}  // namespace

TEST_F(BattleScreenLintRoadTest, AQuickBattleFromTheTitleShowsNoFaultAtItsMainMoments) {
    std::string s = kToSinglePlayer;
    s += "tap \"quickBattleButton\"\nwait 2500\nlint\n";
    // A unit, its move and its attack, a card and the cost panel, the chat.
    s += "key F2\nwait 20\nlint\ntap \"Move\"\nwait 10\nlint\ntarget? 1\nwait 3\ntarget? 1\nwait 150\n";
    s += "key F1\nwait 10\ntap? \"Attack\"\nwait 10\nlint\nkey Esc\nwait 5\n";
    s += "key 1\nwait 20\nlint\nkey C\nwait 20\nlint\nkey Esc\nwait 10\n";
    s += "key Enter\nwait 10\ntype Good luck!\nkey Enter\nwait 20\nlint\n";
    // The menu, the surrender and the result prompt.
    s += "tap \"menuButton\"\nwait 30\nlint\ntap \"Surrender\"\nwait 20\nlint\ntap \"OK\"\n";
    s += "until \"Watch Replay\" 600\nwait 30\nlint\n";
    for (const auto& r : playAtEverySize(s)) EXPECT_EQ(r.status, 0) << r.size << ":\n" << errors(r);
}

TEST_F(BattleScreenLintRoadTest, TheFirstMissionShowsNoFaultAtItsFirstSteps) {
    std::string s = kToSinglePlayer;
    s += "tap \"tutorialButton\"\nwait 80\ntap \"tutorial_01\"\nuntil \"Welcome\" 400\nwait 30\nlint\n";
    s += "tap \"OK\"\nuntil \"command your forces\" 50\nwait 30\nlint\ntap \"OK\"\nwait 40\nlint\n";
    // The mission's first pointed steps: the warrior, its Move, the marked square.
    for (int i = 0; i < 3; ++i) s += "point?\nwait 30\nlint\n";
    for (const auto& r : playAtEverySize(s)) EXPECT_EQ(r.status, 0) << r.size << ":\n" << errors(r);
}

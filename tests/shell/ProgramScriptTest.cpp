#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "nlohmann/json.hpp"

// `vexmoor --headless --store DIR --script FILE` as CI runs it: a real process from the
// splash on, played by a script of taps and waits.
namespace {

class ProgramScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = std::filesystem::path(testing::TempDir()) /
               ("vx_script_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "store");
    }
    void TearDown() override { std::filesystem::remove_all(base); }

    struct Run {
        int status = -1;
        std::string out;
    };
    Run play(const std::string& script) {
        const auto file = base / ("script" + std::to_string(runs++) + ".txt");
        std::ofstream(file) << script;
        const std::string command = std::string(VX_BIN_DIR) + "/vexmoor --headless --store " +
                                    (base / "store").string() + " --script " + file.string() + " 2>" +
                                    (base / "err.txt").string();
        Run r;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
        const int status = ::pclose(pipe);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return r;
    }
    static std::vector<std::string> digests(const std::string& out) {
        std::vector<std::string> found;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.size() == 40 && line.find_first_not_of("0123456789abcdef") == std::string::npos)
                found.push_back(line);
        return found;
    }
    std::filesystem::path base;
    int runs = 0;
};

const char* kToQuickBattle = R"(# title, single player, quick battle
until "Single Player" 600
wait 90
tap "playButton"
wait 80
tap "quickBattleButton"
wait 3000
)";

}  // namespace

TEST_F(ProgramScriptTest, ABattleKilledByTheScriptResumesInTheNextRunToTheSameDigest) {
    const Run killed = play(std::string(kToQuickBattle) + "digest\nkill\ntexts\n");
    EXPECT_EQ(killed.status, 137);
    const auto before = digests(killed.out);
    ASSERT_EQ(before.size(), 1u) << killed.out;
    // Nothing after the kill ran.
    EXPECT_EQ(killed.out.find("Single Player"), std::string::npos);

    const Run resumed = play("until \"Resume Game\" 600\ntap \"Yes\"\nwait 3000\ndigest\n");
    EXPECT_EQ(resumed.status, 0);
    const auto after = digests(resumed.out);
    ASSERT_EQ(after.size(), 1u) << resumed.out;
    EXPECT_EQ(after[0], before[0]);
}

TEST_F(ProgramScriptTest, ADamagedStoreIsShownAsAMessageInAScriptedRun) {
    std::ofstream(base / "store" / "vexmoor.json") << "not a store";
    const Run r = play("until \"could not be read\" 600\ntap \"okButton\"\nwait 5\ntexts\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Single Player"), std::string::npos);
    EXPECT_EQ(r.out.find("could not be read"), std::string::npos);
}

TEST_F(ProgramScriptTest, ADamagedSavedListIsShownAsAMessageInAScriptedRun) {
    nlohmann::json file = {{"format", "vexmoor-store"},
                           {"values", {{"gameInProgress", "<c>cT=sG|pS=n:A</c><c>cT=eT"}, {"saveVersion", "1.8.7"}}}};
    std::ofstream(base / "store" / "vexmoor.json") << file.dump();
    const Run r = play("until \"Resume Game\" 600\ntap \"Yes\"\nuntil \"Damaged Game\" 20\ntexts\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const auto stored = nlohmann::json::parse(std::ifstream(base / "store" / "vexmoor.json"));
    EXPECT_EQ(stored["values"]["gameInProgress"], "");
}

TEST_F(ProgramScriptTest, AFailingLineStopsTheRunWithItsPlace) {
    const Run r = play("until \"Single Player\" 600\ntap \"No Such Button\"\n");
    EXPECT_EQ(r.status, 1);
    std::ifstream err(base / "err.txt");
    const std::string text((std::istreambuf_iterator<char>(err)), {});
    EXPECT_NE(text.find(":2: no visible control"), std::string::npos) << text;
}

#include <cstdio>
#include <fstream>

#include "ProgramProcess.hpp"
#include "ProgramTestKit.hpp"
#include "vx/VX_StateDump.hpp"

using namespace vxtest;

namespace {

class ProgramReplayTest : public ProgramTest {
protected:
    // `vexmoor replay FILE --digest` on a list the program kept.
    std::string replayDigest(const std::string& list) {
        const auto file = storeDir.string() + "_list.txt";
        extraDirs.push_back(file);
        std::ofstream(file) << list;
        const std::string command = std::string(VX_BIN_DIR) + "/vexmoor replay " + file + " --digest 2>/dev/null";
        std::string out;
        vxtest::runCommand(command, out);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
};

}  // namespace

// With seed 4 the computer player won with an attack while its next action (a Protect) was
// already queued: a command queued before the winner is known still runs, and may still be
// playing when the end prompt appears. The finished battle and its replay agree.
TEST_F(ProgramReplayTest, AQuickBattleWhereThePersonOnlyEndsTurnsReplaysToTheSameDigest) {
    platform::Random::setSeed(4);
    startProgram();
    ASSERT_TRUE(waitForTitle());
    ASSERT_TRUE(openSinglePlayerMenu());
    ASSERT_TRUE(startQuickBattle());
    ASSERT_TRUE(playUntil([&] { return promptTitle() == "Defeat!" || promptTitle() == "Victory!"; }));
    ASSERT_TRUE(settleBattle());
    const std::string list = main().commandList();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(replayDigest(list), VX_StateDump::digest(*main().engine()));
}

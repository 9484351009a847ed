#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "../vx/support/UnitBattle.hpp"
#include "shell/ReplayCommand.hpp"

using namespace vxtest;

// A battle played live on Bob's client (an attack, its counter strike, a sprint into a
// bull charge) replays through `vexmoor replay --digest` to the same state.
TEST_F(UnitBattleTest, ReplayCommandDigestEqualsTheLiveBattle) {
    start({Side{"Alice", 0, {4, 10, 6}, {11, 5, 5}, {}}, Side{"Bob", 1, {1, 12, 0}, {5, 6, 5}, {13, 6, 8}}});
    send(attackCmd(4, 2, "1,1,1,1,1"));
    send(moveCmd(5, 6, 6));
    send(moveCmd(5, 9, 6));
    ASSERT_EQ(entriesWith("uId=2|aT=A|i=3|").size(), 1u);
    ASSERT_EQ(entriesWith("uId=5|aT=A|i=3|").size(), 1u);
    const std::string live = digest();
    const std::string list = commandList();
    main.reset();

    const std::string path = testing::TempDir() + "unit_replay_digest.txt";
    std::ofstream(path, std::ios::binary) << list;
    shell::ReplayOptions options;
    options.file = path;
    options.digest = true;
    std::ostringstream out, err;
    EXPECT_EQ(shell::runReplay(options, out, err), 0) << err.str();
    std::remove(path.c_str());
    EXPECT_EQ(out.str(), live + "\n");
}

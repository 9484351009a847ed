#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "../vx/BattleFixture.hpp"
#include "platform/core/Trace.hpp"
#include "shell/BattleCommand.hpp"
#include "shell/ReplayCommand.hpp"

using namespace vxtest;

namespace {

class BattleCommandTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The computer players think aloud into the developer trace.
        previous = platform::setTraceSink([](std::string_view) {});
    }
    void TearDown() override {
        platform::setTraceSink(previous);
        for (const auto& p : files) std::remove(p.c_str());
        EngineTest::TearDown();
    }
    std::string writeFile(const std::string& content) {
        files.push_back(testing::TempDir() + "battle_" + std::to_string(files.size()) + ".txt");
        std::ofstream(files.back(), std::ios::binary) << content;
        return files.back();
    }
    std::string replayDigest(const std::string& list) {
        shell::ReplayOptions o;
        o.file = writeFile(list);
        o.digest = true;
        std::ostringstream out, err;
        EXPECT_EQ(shell::runReplay(o, out, err), 0) << err.str();
        std::string d = out.str();
        if (!d.empty() && d.back() == '\n') d.pop_back();
        return d;
    }
    platform::TraceSink previous;
    std::vector<std::string> files;
};

}  // namespace

TEST_F(BattleCommandTest, BattlesOfTwoThreeAndFourComputerPlayersEndAndReplayToTheSameState) {
    struct Case {
        std::uint64_t seed;
        int players;
        int map;
    };
    for (const Case c : {Case{11, 2, 1}, Case{12, 3, 2}, Case{13, 4, 1}}) {
        shell::BattleOptions o;
        o.headless = true;
        o.seed = c.seed;
        o.players = c.players;
        o.map = c.map;
        const shell::BattleResult r = shell::playBattle(o);
        ASSERT_FALSE(r.commandList.empty()) << c.seed;
        EXPECT_GE(r.turns, 0) << "seed " << c.seed << " stopped advancing";
        EXPECT_TRUE(r.finished || r.turns >= o.turnLimit) << c.seed;
        if (r.finished) {
            EXPECT_FALSE(r.winner.empty()) << c.seed;
        }
        EXPECT_EQ(replayDigest(r.commandList), r.digest) << "seed " << c.seed;
    }
}

TEST_F(BattleCommandTest, TheSameSeedPlaysTheSameBattle) {
    shell::BattleOptions o;
    o.headless = true;
    o.seed = 21;
    const auto first = shell::playBattle(o);
    const auto second = shell::playBattle(o);
    EXPECT_EQ(first.commandList, second.commandList);
    o.seed = 22;
    EXPECT_NE(shell::playBattle(o).commandList, first.commandList);
}

TEST_F(BattleCommandTest, TheTurnLimitEndsABattleAsADrawAndSaysSo) {
    shell::BattleOptions o;
    o.headless = true;
    o.seed = 5;
    o.turnLimit = 2;
    o.out = testing::TempDir() + "battle_limit.txt";
    files.push_back(o.out);
    std::ostringstream out, err;
    ASSERT_EQ(shell::runBattle(o, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("Draw: the turn limit of 2 turns was reached\n"), std::string::npos);
    std::ifstream written(o.out, std::ios::binary);
    std::stringstream list;
    list << written.rdbuf();
    EXPECT_EQ(list.str().rfind("<c>cT=sG|", 0), 0u);
    EXPECT_NE(out.str().find("Digest: " + replayDigest(list.str()) + "\n"), std::string::npos);
}

TEST_F(BattleCommandTest, OptionsOutsideTheirRangesAreRefused) {
    struct Case {
        bool headless;
        int players;
        int map;
    };
    for (const Case c :
         {Case{false, 2, 1}, Case{true, 1, 1}, Case{true, 9, 1}, Case{true, 2, 0}, Case{true, 2, 99}}) {
        shell::BattleOptions o;
        o.headless = c.headless;
        o.players = c.players;
        o.map = c.map;
        std::ostringstream out, err;
        EXPECT_EQ(shell::runBattle(o, out, err), 2);
        EXPECT_FALSE(err.str().empty());
        EXPECT_TRUE(out.str().empty());
    }
}

TEST_F(BattleCommandTest, TheThoughtLogGoesToTheFileAskedFor) {
    shell::BattleOptions o;
    o.headless = true;
    o.seed = 7;
    o.turnLimit = 4;
    o.thoughts = writeFile("");
    std::ostringstream out, err;
    ASSERT_EQ(shell::runBattle(o, out, err), 0) << err.str();
    std::ifstream in(o.thoughts, std::ios::binary);
    std::stringstream thoughts;
    thoughts << in.rdbuf();
    EXPECT_NE(thoughts.str().find("\nThreat Level: "), std::string::npos);
    EXPECT_NE(thoughts.str().find("TARGETING PRIORITY STATS FOR: "), std::string::npos);
    // Without the option the log is kept quiet: the battle's own output holds none of it.
    EXPECT_EQ(out.str().find("Threat Level"), std::string::npos);
    o.thoughts = testing::TempDir() + "no-such-dir/thoughts.txt";
    EXPECT_EQ(shell::runBattle(o, out, err), 2);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos);
}

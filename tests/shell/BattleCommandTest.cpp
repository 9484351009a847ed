#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <algorithm>
#include <set>
#include "../vx/BattleFixture.hpp"
#include "platform/core/Headless.hpp"
#include "platform/core/Trace.hpp"
#include "shell/BattleCommand.hpp"
#include "shell/ReplayCommand.hpp"
#include "shell/VX_SP_MapList.hpp"
#include "vx/VX_Log.hpp"
#include "vx/ai/VX_AISearchShortcuts.hpp"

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

// Headless battles leave out the layout of texts and the pictures of walls nobody sees; the
// battles must not notice: the same commands and the same state, whatever the map.
TEST_F(BattleCommandTest, ABattleNobodySeesPlaysAsAShownOne) {
    for (int map = 1; map <= shell::battleMapCount(); map += 3) {
        shell::BattleOptions o;
        o.headless = true;
        o.seed = 40 + static_cast<std::uint64_t>(map);
        o.map = map;
        o.unseen = true;
        const auto unseen = shell::playBattle(o);
        EXPECT_FALSE(platform::nothingShown()) << "the battle leaves the setting as it found it";
        o.unseen = false;
        const auto shown = shell::playBattle(o);
        ASSERT_FALSE(shown.commandList.empty()) << "map " << map;
        EXPECT_EQ(unseen.commandList, shown.commandList) << "map " << map;
        EXPECT_EQ(unseen.digest, shown.digest) << "map " << map;
        EXPECT_EQ(unseen.log, shown.log) << "map " << map;
    }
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
         {Case{false, 2, 1}, Case{true, 1, 1}, Case{true, 9, 1}, Case{true, 3, 3}, Case{true, 2, 99}, Case{true, 2, -1}}) {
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
    // A name of this process's own: the other tests' files may be written at the same time.
    o.thoughts = testing::TempDir() + "vx_thoughts_" + std::to_string(::getpid()) + ".txt";
    files.push_back(o.thoughts);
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

TEST_F(BattleCommandTest, BattlesAreFoughtOnTheBuiltInMapsWithEveryPartyOnItsOwnStartPosition) {
    const VX_SP_MapList maps;
    for (std::uint64_t seed : {31u, 32u, 33u, 34u}) {
        shell::BattleOptions o;
        o.headless = true;
        o.seed = seed;
        o.players = seed % 2 ? 2 : 3;
        o.turnLimit = 1;
        const auto r = shell::playBattle(o);
        const auto start = Utils::stringToObject(r.commandList.substr(3, r.commandList.find("</c>") - 3));
        const auto found = std::find_if(maps.mapList().begin(), maps.mapList().end(),
                                        [&](const MapItem& m) { return m.layout == start.text("mL"); });
        ASSERT_NE(found, maps.mapList().end()) << seed;
        EXPECT_EQ(start.getInt("mId"), found->id);
        EXPECT_GE(found->maxPlayers, o.players);
        std::set<std::string> zones;
        std::stringstream parties(start.text("pS"));
        for (std::string party; std::getline(parties, party, ',');)
            zones.insert(Utils::stringToObject(party, ";", ":").text("sZ"));
        EXPECT_EQ(zones.size(), static_cast<std::size_t>(o.players)) << seed;
    }
}

// Replayed with the figures' clips, spell animations and markers, frames ticked as fast
// as the machine allows, a battle ends in the same state, and every animation made has
// released itself.
TEST_F(BattleCommandTest, AnimatedReplayEndsWithTheSameDigestAndBalancedAnimations) {
    for (const auto& [seed, players] : {std::pair<std::uint64_t, int>{6, 4}, {1, 3}}) {
        shell::BattleOptions o;
        o.headless = true;
        o.seed = seed;
        o.players = players;
        const shell::BattleResult r = shell::playBattle(o);
        shell::ReplayOptions replay;
        replay.file = writeFile(r.commandList);
        replay.digest = true;
        replay.animate = true;
        std::ostringstream out, err;
        ASSERT_EQ(shell::runReplay(replay, out, err), 0) << err.str();
        EXPECT_EQ(out.str(), r.digest + "\n") << "seed " << seed;
        const std::string counters = err.str();
        const auto made = counters.find("spell animations: ");
        ASSERT_NE(made, std::string::npos) << counters;
        int a = -1, b = -2;
        std::sscanf(counters.c_str() + made, "spell animations: %d made, %d released", &a, &b);
        EXPECT_GT(a, 0) << "seed " << seed;
        EXPECT_EQ(a, b) << "seed " << seed;
    }
}

TEST_F(BattleCommandTest, TheCountOfThaumarchsLostToTheirOwnPlayerReadsWhoActedLast) {
    struct Case {
        const char* log;
        int lost;
    };
    const Case cases[] = {
        // Struck by its own splash within its own player's cast.
        {"134: Bot 2's Fighter Mage casts Fireball on Bot 1's Warrior\n"
         "137: Bot 2's Fireball attacks Bot 2's Fighter Mage with  dice roll of [20,13]\n"
         "173: Bot 2's Fighter Mage is defeated!\n",
         1},
        // Defeated by the enemy.
        {"010: Bot 1's Wizard attacks Bot 2's Sorceress with  dice roll of [16,15]\n"
         "011: Bot 2's Sorceress is defeated!\n",
         0},
        // A creature of its own player's is no thaumarch.
        {"020: Bot 1's Fireball attacks Bot 1's Water Elemental with  dice roll of [8]\n"
         "021: Bot 1's Water Elemental is defeated!\n",
         0},
        // A turn's end forgets who acted.
        {"030: Bot 1's Summoner uses Sacrifice\n"
         "031: Bot 1's turn has ended\n"
         "032: Bot 1's Summoner is defeated!\n",
         0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::thaumarchsLostToOwnPlayer(c.log), c.lost) << c.log;
}

// These seeds' two-player battles once ended with a computer player's thaumarch defeated
// by its own Fireball's splash (seed 184: the Fighter Mage casts next to the Sorceress).
TEST_F(BattleCommandTest, AComputerPlayerKeepsItsThaumarchOutOfItsOwnFireball) {
    for (const std::uint64_t seed : {123, 184, 576, 899}) {
        shell::BattleOptions o;
        o.headless = true;
        o.seed = seed;
        const shell::BattleResult r = shell::playBattle(o);
        ASSERT_FALSE(r.log.empty()) << seed;
        EXPECT_EQ(shell::thaumarchsLostToOwnPlayer(r.log), 0) << "seed " << seed << "\n" << r.log;
    }
}

// These seeds' battles once ended with a computer player's thaumarch defeated by its own
// Dispel Magic: cast to free it (immobilized), it also took away the Bloom that kept it on
// its last life.
TEST_F(BattleCommandTest, AComputerPlayerNeverCleansesItsThaumarchToDefeat) {
    struct Case {
        std::uint64_t seed;
        int players;
    };
    for (const Case c : {Case{444, 2}, Case{724, 4}, Case{779, 4}}) {
        shell::BattleOptions o;
        o.headless = true;
        o.seed = c.seed;
        o.players = c.players;
        const shell::BattleResult r = shell::playBattle(o);
        ASSERT_FALSE(r.log.empty()) << c.seed;
        EXPECT_EQ(shell::thaumarchsLostToOwnPlayer(r.log), 0) << "seed " << c.seed << "\n" << r.log;
    }
}

// The searches' shortcuts (every one that aiSearchShortcuts lists) must think and play
// exactly as the full searches: the same thoughts, commands and state. The battle is played
// with them, without them, and with them again (then with the sight and reach of its walls
// already known). Seed 3's Psionists cast Mind Control.
TEST_F(BattleCommandTest, TheSearchShortcutsThinkAndPlayAsTheFullSearches) {
    struct Case {
        std::uint64_t seed;
        int players;
        int turnLimit;
    };
    struct Played {
        shell::BattleResult result;
        std::string thoughts;
    };
    auto play = [&](const Case& c, bool shortcuts) {
        useAISearchShortcuts(shortcuts);
        shell::BattleOptions o;
        o.headless = true;
        o.seed = c.seed;
        o.players = c.players;
        o.turnLimit = c.turnLimit;
        std::string thoughts;
        auto previous = VX_Log::setThoughtSink([&thoughts](std::string_view line) {
            thoughts.append(line);
            thoughts += '\n';
        });
        Played p{shell::playBattle(o), ""};
        VX_Log::setThoughtSink(std::move(previous));
        p.thoughts = std::move(thoughts);
        useAISearchShortcuts(true);
        return p;
    };
    for (const Case c : {Case{3, 8, 16}, Case{24, 4, 12}, Case{2, 2, 400}}) {
        const Played fast = play(c, true);
        const Played full = play(c, false);
        const Played again = play(c, true);
        ASSERT_FALSE(full.result.commandList.empty()) << c.seed;
        ASSERT_FALSE(full.thoughts.empty()) << c.seed;
        for (const Played* p : {&fast, &again}) {
            EXPECT_EQ(p->result.commandList, full.result.commandList) << "seed " << c.seed;
            EXPECT_EQ(p->result.digest, full.result.digest) << "seed " << c.seed;
            EXPECT_EQ(p->result.log, full.result.log) << "seed " << c.seed;
            EXPECT_TRUE(p->thoughts == full.thoughts) << "seed " << c.seed << ": the thoughts differ";
        }
    }
}

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "nlohmann/json.hpp"
#include "platform/display/Bitmap.hpp"
#include "shell/ProgramProcess.hpp"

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
    // Runs the script; a seed makes the run's battles the same on every run.
    Run play(const std::string& script, int seed = -1) {
        const auto file = base / ("script" + std::to_string(runs++) + ".txt");
        std::ofstream(file) << script;
        Run r;
        r.status = vxtest::runCommand(vxtest::headlessProgram(base / "store", file, base / "err.txt",
                                                              seed >= 0 ? "--seed " + std::to_string(seed) : ""),
                                      r.out);
        return r;
    }
    static std::vector<std::string> digests(const std::string& out) { return vxtest::digestLines(out); }
    static int count(const std::string& out, const std::string& line) {
        int n = 0;
        std::istringstream lines(out);
        for (std::string l; std::getline(lines, l);) n += l == line;
        return n;
    }
    std::string errors() { return vxtest::fileText(base / "err.txt"); }
    nlohmann::json stored() { return nlohmann::json::parse(std::ifstream(base / "store" / "vexmoor.json"))["values"]; }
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

TEST_F(ProgramScriptTest, AQuickBattleIsPlayedToItsEndPromptItsReplayReachesTheSameStateAndLeavingLeadsToTheMenu) {
    const Run r = play(std::string(kToQuickBattle) + R"(# one turn ended if it is ours, then the surrender
tap? "endTurnButton"
tap? "Yes"
wait 1500
key Home
tap "Surrender"
until "Are you sure you want to surrender?" 5
tap "OK"
until "Defeat!" 2000
# the computer player's last action may still be playing
wait 400
digest
texts
tap "Watch Replay"
until "Defeat!" 400000
wait 600
digest
tap "Leave Game"
wait 200
texts
)",
                       7);
    ASSERT_EQ(r.status, 0) << errors();
    const auto found = digests(r.out);
    ASSERT_EQ(found.size(), 2u) << r.out;
    EXPECT_EQ(found[0], found[1]);
    EXPECT_EQ(count(r.out, "Computer 1 is the winner. What would you like to do next?"), 1) << r.out;
    EXPECT_EQ(count(r.out, "Watch Replay"), 1);
    // Back on a new single-player menu, with no finished battle offered to resume.
    const std::string menu = r.out.substr(r.out.rfind(found[1]));
    EXPECT_EQ(count(menu, "Quick Battle"), 1) << menu;
    EXPECT_EQ(count(menu, "Resume Game"), 0) << menu;
    EXPECT_EQ(stored()["gameInProgress"], "");
}

TEST_F(ProgramScriptTest, TheMenuOpensByGearHomeAndMenuKeyOverTheTitleTheSinglePlayerMenuAndABattle) {
    const Run r = play(R"(until "Single Player" 600
wait 90
tap "menuButton"
texts
tap "Close Menu"
key Home
tap "Settings"
tap "Next Track"
until "Music tracks can only be changed during a game." 5
tap "okButton"
tap "Back"
key Menu
key Shift+Home
texts
tap "playButton"
wait 80
key Home
texts
key Home
tap "quickBattleButton"
wait 600
tap "menuButton"
texts
tap "Settings"
tap "Next Track"
texts
tap "Back"
key Home
texts
)");
    ASSERT_EQ(r.status, 0) << errors();
    // The main panel over the title, the single-player menu and the battle; Shift+Home did nothing.
    EXPECT_EQ(count(r.out, "Close Menu"), 3) << r.out;
    // Surrender and Leave Game only over the battle.
    EXPECT_EQ(count(r.out, "Surrender"), 1) << r.out;
    // In the battle the track buttons change the track (its name is shown) without a message.
    EXPECT_EQ(r.out.find("Music tracks can only be changed"), std::string::npos);
    const auto track = r.out.find("\n\"");
    ASSERT_NE(track, std::string::npos) << r.out;
    EXPECT_NE(r.out[track + 2], '"') << r.out;  // in one pair of quotes
    EXPECT_TRUE(r.out.compare(track + 1, 6, "\"Priso") == 0 || r.out.compare(track + 1, 6, "\"March") == 0);
}

TEST_F(ProgramScriptTest, SettingsChangedInTheMenuTakeEffectAndAreKeptOverARestart) {
    const Run first = play(R"(until "Single Player" 600
wait 90
tap "menuButton"
tap "Settings"
tap "Show FPS"
tap "Show Dice"
tap "Sound Effects"
tap "Pause When Unfocused"
tap "Back"
tap "Close Menu"
until "fps" 1000000
texts
)");
    ASSERT_EQ(first.status, 0) << errors();
    EXPECT_NE(first.out.find("fps\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Mb\n"), std::string::npos) << first.out;
    const auto record = stored()["gS"];
    EXPECT_EQ(record["sFPS"], true);
    EXPECT_EQ(record["sD"], false);
    EXPECT_EQ(record["pS"], false);
    EXPECT_EQ(record["pFL"], true);

    const Run second = play("until \"Single Player\" 600\nuntil \"fps\" 1000000\ntexts\n");
    ASSERT_EQ(second.status, 0) << errors();
    EXPECT_NE(second.out.find("fps\n"), std::string::npos) << second.out;
    EXPECT_EQ(stored()["gS"], record);
}

TEST_F(ProgramScriptTest, ExitAsksStoresTheStatisticsAndEndsTheProcessWithStatusZero) {
    const Run r = play(R"(until "Single Player" 600
wait 90
tap "menuButton"
tap "Exit"
until "Are you sure you want to exit Vexmoor?" 5
tap "Cancel"
tap "Exit"
tap "OK"
texts
)");
    EXPECT_EQ(r.status, 0) << errors();
    // Nothing after the exit ran.
    EXPECT_EQ(r.out.find("Single Player"), std::string::npos) << r.out;
    EXPECT_GT(stored()["stats"]["timePlayed"].get<long long>(), 0);
}

TEST_F(ProgramScriptTest, TheComputerPlayersThoughtsStayOutOfAnOrdinaryRunsOutput) {
    const Run r = play(std::string(kToQuickBattle) + R"(tap? "endTurnButton"
tap? "Yes"
wait 1500
commands )" + (base / "commands.txt").string() + "\n",
                       7);
    ASSERT_EQ(r.status, 0) << errors();
    // The computer player has taken a turn of its own: its end of turn is in the command list.
    std::ifstream in(base / "commands.txt");
    const std::string commands((std::istreambuf_iterator<char>(in)), {});
    ASSERT_NE(commands.find("Computer 1"), std::string::npos) << commands.substr(0, 400);
    for (const std::string& output : {r.out, errors()}) {
        EXPECT_EQ(output.find("AI THOUGHT PROCESS"), std::string::npos) << output.substr(0, 2000);
        EXPECT_EQ(output.find("'s TURN</b>"), std::string::npos);
    }
}

TEST_F(ProgramScriptTest, TheSinglePlayerMenuOffersItsThreeWaysToPlayAsPictures) {
    const Run r = play(R"(until "Single Player" 600
wait 90
screenshot )" + (base / "title.png").string() + R"(
tap "playButton"
wait 150
texts
screenshot )" + (base / "menu.png").string() + R"(
tap "Custom Battle"
wait 80
texts
)");
    ASSERT_EQ(r.status, 0) << errors();
    for (const char* title : {"Tutorial Missions", "Quick Battle", "Custom Battle"})
        EXPECT_EQ(count(r.out, title), 1) << title << "\n" << r.out;
    auto title = platform::loadImagePng((base / "title.png").string());
    auto menu = platform::loadImagePng((base / "menu.png").string());
    ASSERT_TRUE(title && menu);
    // Each picture is a scene of many colours where the title screen shows its plain backdrop,
    // and each differs from the others.
    std::vector<std::set<std::uint32_t>> pictures;
    for (int left : {25, 285, 545}) {
        std::set<std::uint32_t> colours;
        int changed = 0;
        for (int y = 50; y < 250; y += 4)
            for (int x = left + 10; x < left + 220; x += 4) {
                colours.insert(menu->getPixel(x, y));
                changed += menu->getPixel(x, y) != title->getPixel(x, y);
            }
        EXPECT_GT(colours.size(), 40u) << "at " << left;
        EXPECT_GT(changed, 2000) << "at " << left;
        pictures.push_back(colours);
    }
    // The title's portrait ends with its picture: no empty light band under it.
    for (int x = 60; x < 220; x += 10) {
        const std::uint32_t c = title->getPixel(x, 310);
        EXPECT_LT(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF), 3 * 200) << x << " " << std::hex << c;
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    // The custom battle's picture leads on to the lobby, with its start button.
    EXPECT_EQ(count(r.out.substr(r.out.rfind("Custom Battle")), "Start"), 1) << r.out;
}

// "settle" waits for the screen shown to end its entrance: what follows meets it at rest (lint
// finds no button still on its way in), and a screen that is still moving fails the line.
TEST_F(ProgramScriptTest, SettleWaitsUntilTheScreenShownHasEndedItsEntrance) {
    const Run moving = play(R"(until "Single Player" 600
settle 600
tap "playButton"
settle 3
)");
    EXPECT_EQ(moving.status, 1);
    EXPECT_NE(errors().find(":4: the screen still moves after 3 frames"), std::string::npos) << errors();

    const Run still = play(R"(until "Single Player" 600
settle 600
lint
tap "playButton"
settle 600
lint
texts
tap "Back"
settle 600
lint
)");
    ASSERT_EQ(still.status, 0) << errors() << still.out;
    EXPECT_EQ(count(still.out, "Custom Battle"), 1) << still.out;
}

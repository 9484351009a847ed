#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/ProgramProcess.hpp"

// The tutorial missions played as a player plays them: the whole program, headless, from
// the title screen through the missions screen, by a script of taps and waits; each
// mission's command list then replays to the battle's own digest.
namespace {

class TutorialMissionScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = std::filesystem::path(testing::TempDir()) /
               ("vx_tutorial_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "store");
    }
    void TearDown() override { std::filesystem::remove_all(base); }

    struct Run {
        int status = -1;
        std::string out;
        std::string err;
    };
    // A shell line, its standard error into err.txt.
    Run shell(const std::string& command) { return run(command + " 2>" + (base / "err.txt").string()); }
    // `seed` > 0 fixes the random source, so a free battle plays the same every run.
    Run play(const std::string& script, int seed = 0) {
        const auto file = base / ("script" + std::to_string(runs++) + ".txt");
        std::ofstream(file) << script;
        return run(vxtest::headlessProgram(base / "store", file, base / "err.txt",
                                           seed > 0 ? "--seed " + std::to_string(seed) : ""));
    }
    Run run(const std::string& command) {
        Run r;
        r.status = vxtest::runCommand(command, r.out);
        r.err = vxtest::fileText(base / "err.txt");
        return r;
    }
    std::string replayDigest() {
        const Run r = shell(std::string(VX_BIN_DIR) + "/vexmoor replay " + list() + " --digest");
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out.substr(0, r.out.find('\n'));
    }
    std::string list() const { return (base / "list.txt").string(); }
    static std::vector<std::string> digests(const std::string& out) { return vxtest::digestLines(out); }
    static bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }
    // From the title screen to the missions screen, then the mission's button.
    static std::string toMission(int n, bool touch = false) {
        std::string s = "until \"Single Player\" 600\n";
        if (touch) s += "touchpoints 2\n";
        s += "wait 90\ntap \"playButton\"\nwait 80\ntap \"tutorialButton\"\nwait 80\n";
        for (int i = 1; i < n; ++i) s += "tap \"nextButton\"\nwait 35\n";
        return s + "tap \"tutorial_0" + std::to_string(n) + "\"\n";
    }
    std::filesystem::path base;
    int runs = 0;
};

// Mission 1 on the 800 x 480 stage: squares are 39 pixels, column 0 at x 146.
std::string square(int column, int row) {
    return std::to_string(146 + column * 39 + 19) + " " + std::to_string(row * 39 + 19);
}

}  // namespace

TEST_F(TutorialMissionScriptTest, MissionOneWithoutTouchSkipsTheGesturesAndPlaysToVictory) {
    std::string s = toMission(1) + "until \"Welcome\" 400\ntap \"OK\"\nuntil \"command your forces\" 50\ntexts\n";
    s += "tap \"OK\"\nwait 40\n";
    // A unit the step does not allow: the refusal, and the battle is unchanged.
    s += "digest\ntap " + square(1, 5) + "\nuntil \"Tutorial Note\" 10\ntexts\ntap \"okButton\"\nwait 5\n";
    s += "tap \"endTurnButton\"\nuntil \"End Turn Button\" 10\ntexts\ntap \"okButton\"\nwait 5\n";
    s += "tap \"lineOfSightButton\"\nuntil \"Line of Sight Button\" 10\ntap \"okButton\"\nwait 5\ndigest\n";
    s += "tap " + square(9, 5) + "\nwait 10\ntap \"Move\"\nwait 10\n";
    // A square but the marked one is refused and the targeting stays open.
    s += "tap " + square(6, 5) + "\nwait 3\ntap " + square(6, 5) + "\nuntil \"Tutorial Note\" 10\ntexts\n";
    s += "tap \"okButton\"\nwait 5\ntap " + square(4, 5) + "\nwait 3\ntap " + square(4, 5) + "\nwait 120\n";
    s += "tap \"OK\"\nwait 10\ntap \"Move\"\nwait 10\ntap \"confirmButton\"\nwait 5\n";
    s += "tap " + square(2, 5) + "\nwait 3\ntap " + square(2, 5) + "\nwait 150\ntap \"OK\"\nwait 20\n";
    s += "tap? \"summaryButton\"\ntap? \"OK\"\nwait 10\ntap \"endTurnButton\"\nwait 100\n";
    s += "tap \"OK\"\nwait 20\ntap \"OK\"\nwait 20\ntap \"OK\"\nuntil \"Victory!\" 100\ntexts\ndigest\n";
    s += "commands " + list() + "\ntap \"End Mission\"\nwait 120\ntexts\n";
    const Run r = play(s);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_FALSE(has(r.out, "slide your finger"));
    EXPECT_TRUE(has(r.out, "Normally you'd be able to select this unit, but for the purpose of this tutorial please "
                           "respond to the dialog."));
    EXPECT_TRUE(has(r.out, "There's still more to do before you end your turn."));
    EXPECT_TRUE(has(r.out, "Normally you'd be able to select this action, but for the purpose of this tutorial "
                           "please select the space marked by the arrow."));
    EXPECT_TRUE(has(r.out, "You have successfully completed this tutorial."));
    EXPECT_TRUE(has(r.out, "End Mission"));
    const auto found = digests(r.out);
    ASSERT_EQ(found.size(), 3u) << r.out;
    // The refused controls changed nothing.
    EXPECT_EQ(found[0], found[1]);
    // The mission's command list replays to the battle's own state.
    EXPECT_EQ(replayDigest(), found[2]);
    // Back on the missions screen.
    EXPECT_TRUE(has(r.out.substr(r.out.rfind("End Mission")), "Back"));
}

// With the action warnings on (the default), the sprint's warning gets the arrow on its
// [Yes]: following the arrow accepts it and leads to the marked square.
TEST_F(TutorialMissionScriptTest, MissionOnePointsAtTheSprintWarningsYes) {
    std::string s = toMission(1) + "until \"Welcome\" 400\ntap \"OK\"\nuntil \"command your forces\" 50\n";
    s += "tap \"OK\"\nwait 40\ntap " + square(9, 5) + "\nwait 10\ntap \"Move\"\nwait 10\n";
    s += "tap " + square(4, 5) + "\nwait 3\ntap " + square(4, 5) + "\nwait 120\ntap \"OK\"\nwait 10\n";
    s += "tap \"Move\"\nuntil \"Select [Yes]\" 20\nwait 10\npoint\nuntil \"A sprint moves 2 to 7 extra squares\" 20\n";
    const Run r = play(s);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
}

TEST_F(TutorialMissionScriptTest, MissionOneOnATouchScreenTeachesPanningAndZooming) {
    std::string s = toMission(1, true) + "until \"Welcome\" 400\ntap \"OK\"\nuntil \"slide your finger\" 50\n";
    // 60 pixels is not enough; a longer second drag the same way adds up.
    s += "drag 300 200 360 200\nwait 5\ntexts\ndrag 300 200 380 200\nuntil \"pinch two fingers together\" 20\n";
    s += "pinch 400 200 1\nwait 5\ntexts\npinch 400 200 0.5\nuntil \"two fingers apart\" 20\n";
    s += "pinch 400 200 2\nuntil \"Excellent\" 20\ntexts\n";
    const Run r = play(s);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const std::string afterFirstDrag = r.out.substr(0, r.out.find("pinch two fingers"));
    EXPECT_TRUE(has(afterFirstDrag, "slide your finger"));
    EXPECT_TRUE(has(r.out, "Excellent"));
}

TEST_F(TutorialMissionScriptTest, MissionSixAnswersItsQuestionsAndEndsWithLearnMore) {
    std::string s = toMission(6) + "until \"cold and hostile\" 400\ntap \"Continue\"\n";
    s += "until \"What is the fate of Quennith?\" 100\ntap \"What is the fate of Quennith?\"\nwait 20\n";
    for (const char* choice : {"Continue", "Who created this awesome game?", "Continue", "Continue", "How can I help?",
                               "Continue", "Continue", "Farewell, Zivazuvez"})
        s += "tap \"" + std::string(choice) + "\"\nwait 20\n";
    s += "until \"Victory!\" 50\ntexts\ndigest\ncommands " + list() + "\ntap \"Learn More\"\nwait 120\ntexts\n";
    const Run r = play(s);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_TRUE(has(r.out, "Victory!"));
    EXPECT_TRUE(has(r.out, "Learn More"));
    const auto found = digests(r.out);
    ASSERT_EQ(found.size(), 1u) << r.out;
    EXPECT_EQ(replayDigest(), found[0]);
    EXPECT_TRUE(has(r.out.substr(r.out.rfind("Learn More")), "Back"));
}

namespace {
// Mission 2 from its story through the combat drill and the dice choice to its free battle.
std::string missionTwoToFreeBattle() {
    std::string s = "until \"weeping\" 400\nwait 220\ntap \"OK\"\nwait 20\n";
    for (int i = 0; i < 6; ++i) s += "tap \"Continue\"\nwait 20\n";
    s += "until \"joined your party\" 50\ntap \"OK\"\nwait 10\ntap \"Continue\"\n";
    s += "until \"Skeleton warriors\" 300\ntap \"OK\"\nuntil \"Select the warrior.\" 50\n";
    s += "tap " + square(7, 4) + "\nuntil \"Select the Move command.\" 20\ntap \"Move\"\nwait 10\n";
    // Only (4,4) is accepted.
    s += "tap " + square(5, 4) + "\nwait 3\ntap " + square(5, 4) + "\nuntil \"Tutorial Note\" 10\ntexts\n";
    s += "tap \"okButton\"\nwait 5\ntap " + square(4, 4) + "\nwait 3\ntap " + square(4, 4) + "\n";
    s += "until \"Combat (1 of 3): Strength\" 300\ntap \"OK\"\nuntil \"Combat (2 of 3): Defense\" 50\ntap \"OK\"\n";
    s += "until \"Combat (3 of 3): Life\" 50\ntap \"OK\"\nuntil \"Select the Attack command.\" 50\n";
    s += "tap \"Attack\"\nwait 10\ntap " + square(3, 4) + "\nwait 3\ntap " + square(3, 4) + "\n";
    s += "wait 400\ntap \"OK\"\nuntil \"Which do you prefer?\" 50\ntexts\ntap \"Faster Action\"\nuntil \"Fast action it is\" 20\n";
    s += "tap \"OK\"\nuntil \"All of your heroes must survive\" 50\ntap \"OK\"\nwait 20\n";
    return s;
}
// Plays a free battle by the Hint button: each round asks for a hint and follows its arrow,
// pays a card cost with the first card, taps the first two offered targets of an action that
// takes several, and answers what is shown (the players-pane lesson, a note, the sprint
// warning); a tap the hint does not guide is answered "Not yet", so the hint goes on.
std::string playByHints(int rounds) {
    auto follow = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "point?\nwait 15\n";
        return s;
    };
    const std::string keepHint = "tap? \"Not yet\"\nwait 5\n";
    std::string s;
    for (int i = 0; i < rounds; ++i) {
        s += "tap? \"hintButton\"\nwait 20\n" + follow(12);
        s += "tap? \"spellBar1\"\nwait 10\n" + keepHint + "tap? \"confirmButton\"\nwait 10\n" + keepHint + follow(4);
        s += "target? 1\nwait 5\ntarget? 2\nwait 5\ntap? \"confirmButton\"\nwait 10\n" + keepHint + follow(4);
        s += "wait 100\ntap? \"OK\"\nwait 20\ntap? \"Yes\"\nwait 10\n";
    }
    return s;
}
}  // namespace

TEST_F(TutorialMissionScriptTest, MissionTwoDrillsCombatStoresTheDiceChoiceAndOffersToTryAgainAfterADefeat) {
    std::string s = toMission(2) + missionTwoToFreeBattle();
    // The drill's battle, parties, waves and rules included, replays from its command list.
    s += "digest\ncommands " + list() + "\n";
    // A hint in the player's own turn: a unit it does not guide asks to abandon the hint.
    s += "tap \"hintButton\"\nwait 20\ntexts\ntap " + square(9, 5) + "\nuntil \"Abandon Hint?\" 20\ntexts\n";
    s += "tap \"Yes!\"\nwait 10\n";
    // The first End Turn teaches the players pane, then ends the turn itself.
    s += "tap \"endTurnButton\"\nuntil \"gold arrow\" 50\ntap \"OK\"\n";
    // A hint during the computer's turn (the Hint button works while it pauses before planning).
    for (int i = 0; i < 10; ++i) s += "tap? \"hintButton\"\n";
    s += "until \"It's not your turn yet\" 400\ntexts\ntap \"okButton\"\n";
    // The party stands and waits until the skeletons defeat a hero.
    for (int i = 0; i < 25; ++i) s += "wait 400\ntap? \"endTurnButton\"\n";
    s += "until \"Defeat\" 20000\ntexts\ntap \"Try Again\"\nuntil \"weeping\" 900\ntexts\n";
    const Run r = play(s);
    ASSERT_EQ(r.status, 0) << r.err << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_TRUE(has(r.out, "Normally you'd be able to select this action, but for the purpose of this tutorial "
                           "please select the space marked by the arrow."));
    EXPECT_TRUE(has(r.out, "It's not your turn yet. Please wait until the computer has completed their turn."));
    EXPECT_TRUE(has(r.out, " with your ")) << "the hint's header names the acting unit";
    EXPECT_TRUE(has(r.out, "Hints are great but they'll never be as effective as the strategies you devise. Ready to "
                           "abandon this hint and plan your own tactics?"));
    EXPECT_TRUE(has(r.out, " was defeated. All of your heroes must survive to complete this tutorial. Would you like "
                           "to try again?"));
    // "Try Again" started the mission afresh: its opening story again.
    EXPECT_TRUE(has(r.out.substr(r.out.rfind("Try Again")), "weeping"));
    const auto found = digests(r.out);
    ASSERT_EQ(found.size(), 1u) << r.out;
    EXPECT_EQ(replayDigest(), found[0]);
    // The dice choice is stored with the settings.
    std::ifstream store(base / "store" / "vexmoor.json");
    const std::string stored((std::istreambuf_iterator<char>(store)), {});
    EXPECT_TRUE(has(stored, "\"gS\"")) << stored;
}

TEST_F(TutorialMissionScriptTest, MissionTwoClearsBothWavesByHintsAndPlaysToVictory) {
    std::string s = toMission(2) + missionTwoToFreeBattle() + playByHints(30);
    // The first wave falls: the story, the second wave and Riro's Fireball on rigged dice.
    s += "until \"Back to the grave\" 400\ntexts\ntap \"Continue\"\nuntil \"I heard something\" 100\ntexts\n";
    s += "tap \"Continue\"\nuntil \"I spoke too soon\" 300\ntexts\ntap \"Continue\"\n";
    s += "until \"did you see that\" 900\ntexts\ntap \"Continue\"\nuntil \"I saw it\" 50\ntexts\ntap \"Continue\"\n";
    s += "until \"Shall we go\" 50\ntexts\ntap \"Continue\"\n";
    // The walk-off, then the Summoner.
    s += "until \"mysterious young woman\" 50\ntexts\nuntil \"greater one\" 1500\ntexts\ntap \"Continue\"\n";
    s += "until \"I sense potential\" 50\ntexts\ntap \"OK\"\nuntil \"Victory!\" 50\ntexts\ndigest\ncommands " + list() +
         "\n";
    const Run r = play(s, 7);
    ASSERT_EQ(r.status, 0) << r.err << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_TRUE(has(r.out, "You and Rarerid the Summoner teleport away back to her lair. You have successfully "
                           "completed this tutorial."));
    EXPECT_TRUE(has(r.out, "Zereze")) << "the story names its speakers";
    EXPECT_TRUE(has(r.out, "Rarerid"));
    EXPECT_FALSE(has(r.out, " was defeated. All of your heroes must survive"));
    std::ifstream file(list());
    const std::string commands((std::istreambuf_iterator<char>(file)), {});
    // The second wave came back to life, the Fireball (Riro's ability 3) hit all three skeletons
    // on rigged dice, the heroes walked off and the Summoner arrived.
    EXPECT_TRUE(has(commands, "op=revive|p=2")) << commands;
    EXPECT_TRUE(has(commands, "|i=3|pTT=u|pT=")) << commands;
    // Riro found a square in the skeleton's sight without passing through units (the sight
    // probe's squares were read, so the second search was not needed).
    EXPECT_FALSE(has(commands, "op=pass|u=3|v=1")) << commands;
    EXPECT_TRUE(has(commands, "op=remove|u=1")) << commands;
    EXPECT_TRUE(has(commands, "cls=mages.VX_Summoner")) << commands;
    const auto found = digests(r.out);
    ASSERT_EQ(found.size(), 1u) << r.out;
    EXPECT_EQ(replayDigest(), found[0]);
}

namespace {
// Mission 5 up to its duel with the turn time chosen by `choice`.
std::string missionFiveTo(const std::string& choice) {
    std::string s = "until \"exploring a cavern\" 400\nwait 200\ntap \"OK\"\nwait 20\n";
    for (int i = 0; i < 3; ++i) s += "tap \"Continue\"\nwait 20\n";
    s += "until \"Who dares\" 600\nwait 20\n";
    for (int i = 0; i < 14; ++i) s += "tap \"Continue\"\nwait 20\n";
    s += "until \"turn time limit\" 50\ntap \"" + choice + "\"\nwait 20\n";
    if (choice != "Agreed") s += "until \"feisty\" 50\ntap \"Continue\"\nwait 30\n";
    s += "until \"Each player starts with a random hand\" 50\ntap \"Continue\"\nwait 20\n";
    s += "until \"The time left in the current turn\" 50\ntexts\n";
    for (int i = 0; i < 3; ++i) s += "tap \"Continue\"\nwait 20\n";
    s += "tap \"Let us begin!\"\nwait 20\ntap \"Continue\"\nwait 40\n";
    return s;
}
}  // namespace

TEST_F(TutorialMissionScriptTest, MissionFiveTurnTimeIsTheOneMinuteChosenAndTheDuelReplays) {
    const Run r = play(toMission(5) + missionFiveTo("Two minutes?? Let's make it one!") + "texts\ndigest\ncommands " +
                       list() + "\n");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_TRUE(has(r.out, "1:00"));
    EXPECT_FALSE(has(r.out, "2:00"));
    // The duel starts with the party's seven cards, three new mana and the turn time chosen.
    std::ifstream file(list());
    const std::string commands((std::istreambuf_iterator<char>(file)), {});
    EXPECT_TRUE(has(commands, "op=turnTime|tT=60|restart=1")) << commands;
    EXPECT_TRUE(has(r.out, "Hint"));
    const auto found = digests(r.out);
    ASSERT_EQ(found.size(), 1u) << r.out;
    EXPECT_EQ(replayDigest(), found[0]);
}

// The duel's first turn shows its full time from the moment it starts, before the
// clock's first tick (the digest marks where the duel's texts begin).
TEST_F(TutorialMissionScriptTest, MissionFiveShowsTheTurnTimeAsTheDuelStarts) {
    std::string s = toMission(5) + missionFiveTo("Agreed");
    const std::string settle = "wait 40\n";
    ASSERT_EQ(s.substr(s.size() - settle.size()), settle);
    s = s.substr(0, s.size() - settle.size()) + "digest\ntexts\n";
    const Run r = play(s);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const auto found = digests(r.out);
    ASSERT_EQ(found.size(), 1u) << r.out;
    const std::string duel = r.out.substr(r.out.find(found[0]));
    EXPECT_TRUE(has(duel, "\n2:00\n")) << duel;
}

TEST_F(TutorialMissionScriptTest, MissionFiveAgreedGivesTwoMinuteTurnsAndTheDuelIsWonByHints) {
    std::string s = toMission(5) + missionFiveTo("Agreed") + playByHints(90);
    s += "until \"Well fought\" 400\ntexts\ntap \"Continue\"\nuntil \"She certainly is\" 100\ntexts\ntap \"OK\"\n";
    s += "until \"many more duels\" 100\ntexts\ntap \"Thank you, Rovuzori\"\nuntil \"Victory!\" 50\ntexts\ndigest\n";
    s += "commands " + list() + "\n";
    const Run r = play(s, 2);
    ASSERT_EQ(r.status, 0) << r.err << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_TRUE(has(r.out, "2:00"));
    EXPECT_FALSE(has(r.out, "feisty"));
    EXPECT_TRUE(has(r.out, "Turn Time"));
    EXPECT_FALSE(has(r.out, "We all lose duels time to time."));
    EXPECT_TRUE(has(r.out, "You have won your first duel and have all the experience you need to play online. Team up "
                           "with friends, play cooperatively against the bots, or dominate in free for all. What are "
                           "you waiting for? Go play some games!"));
    std::ifstream file(list());
    const std::string commands((std::istreambuf_iterator<char>(file)), {});
    EXPECT_TRUE(has(commands, "op=turnTime|tT=120|restart=1")) << commands;
    // Rovuzori's Elite was beaten by the mission's own rule, which ended the battle.
    EXPECT_TRUE(has(commands, "op=flags|over=1|practice=-1")) << commands;
    const auto found = digests(r.out);
    ASSERT_EQ(found.size(), 1u) << r.out;
    EXPECT_EQ(replayDigest(), found[0]);
}

TEST_F(TutorialMissionScriptTest, MissionFourShowsTheSchoolsGuidesAShieldAndPlaysToVictory) {
    std::string s = toMission(4) + "until \"Academy of Arcane Arts\" 400\nwait 20\n";
    for (int i = 0; i < 3; ++i) s += "tap \"Continue\"\nwait 20\n";
    // On the summon board a card of the hand is locked, while the board's cards open.
    s += "tap 310 455\nuntil \"Tutorial Note\" 10\ntexts\ntap \"okButton\"\nwait 5\n";
    for (int i = 0; i < 4; ++i) s += "tap \"Continue\"\nwait 20\n";
    // The guided Shield: its card in the spell bar, then the Wizard as its target.
    s += "until \"Select the Shield card.\" 20\ntap 310 455\nuntil \"Select the target marked by the arrow.\" 20\n";
    s += "tap 399 175\nwait 3\ntap 399 175\nwait 200\n";
    // The Shield now shows as an icon on the unit card; the lesson waits for its press.
    s += "tap? \"Continue\"\nuntil \"Press the Shield icon to read what it does.\" 40\ntap \"effect1\"\nwait 20\n";
    s += "texts\ntap \"I thought there were 5 schools...\"\nwait 20\n";
    for (int i = 0; i < 8; ++i) s += "tap \"Continue\"\nwait 30\n";
    s += "tap \"lineOfSightButton\"\nwait 10\ntap \"Continue\"\nwait 20\ntap \"Continue\"\nwait 20\n";
    s += "tap \"logButton\"\nwait 10\ntexts\ntap \"Continue\"\nwait 20\ntap \"Thank you, Doravuvu\"\n";
    s += "until \"Victory!\" 50\ntexts\ndigest\ncommands " + list() + "\n";
    const Run r = play(s);
    ASSERT_EQ(r.status, 0) << r.err << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_TRUE(has(r.out, "Normally you'd be able to select this action, but for the purpose of this tutorial please "
                           "respond to the dialog."));
    EXPECT_TRUE(has(r.out, "You have learned about the five schools of magic, status effects, line of sight, and the "
                           "game log."));
    // The press opened the Shield's card, and the log lesson's press the log window.
    EXPECT_TRUE(has(r.out, "Status Effect")) << r.out;
    EXPECT_TRUE(has(r.out, "Follow")) << r.out;
    std::ifstream file(list());
    const std::string commands((std::istreambuf_iterator<char>(file)), {});
    EXPECT_TRUE(has(commands, "op=effect|u=1|e=Immobilized|v=1")) << commands;
    const auto found = digests(r.out);
    ASSERT_EQ(found.size(), 1u) << r.out;
    EXPECT_EQ(replayDigest(), found[0]);
}

TEST_F(TutorialMissionScriptTest, MissionThreeBanishesTheInsolentAndTryAgainStartsItAfresh) {
    std::string s = toMission(3) + "until \"Welcome to my lair\" 400\nwait 20\ntap \"No, that was mean!\"\nwait 20\n";
    s += "tap \"You brought me here, remember?\"\nwait 20\ntap \"Continue\"\nuntil \"Defeat\" 50\ntexts\n";
    s += "tap \"Try Again\"\nuntil \"Welcome to my lair\" 600\nwait 20\n";
    // The other answer of the second question leads back to the lesson.
    s += "tap \"No, that was mean!\"\nwait 20\ntap \"I guess a dark army would be pretty cool\"\nwait 20\n";
    for (int i = 0; i < 7; ++i) s += "tap \"Continue\"\nwait 25\n";
    s += "texts\ndigest\ncommands " + list() + "\n";
    const Run r = play(s);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_TRUE(has(r.out, "You have been banished to a dark oblivion. Next time, try to remember Rarerid's soft spot "
                           "for summoning minions."));
    const std::string afterRetry = r.out.substr(r.out.rfind("Try Again"));
    // The magic-cycle lesson ran and the guided summon of the Skeleton Warriors began.
    EXPECT_TRUE(has(afterRetry, "Skeleton Warriors with your Summoner")) << afterRetry;
    const auto found = digests(r.out);
    ASSERT_EQ(found.size(), 1u) << r.out;
    EXPECT_EQ(replayDigest(), found[0]);
}

namespace {
// Follows the arrow `n` times: a guided sequence's unit, command, card, cost and target.
std::string follow(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "point?\nwait 15\n";
    return s;
}
std::string answer(const std::string& shown, int frames, const std::string& choice) {
    return "until \"" + shown + "\" " + std::to_string(frames) + "\ntap \"" + choice + "\"\nwait 20\n";
}
}  // namespace

TEST_F(TutorialMissionScriptTest, MissionThreeGuidesSummonsAndRiggedAttacksThenTheBattlePlaysToVictory) {
    std::string s =
        toMission(3) + "until \"Welcome to my lair\" 400\nwait 20\ntap \"Yes! Teach me how to do that\"\n";
    s += "wait 20\n";
    for (int i = 0; i < 7; ++i) s += "tap \"Continue\"\nwait 25\n";
    // The Skeleton Warriors: a move, the card, then two of the lit squares (the second tap confirms).
    s += "wait 15\n" + follow(24) +
         "until \"Select 2 of the lit\" 100\ntarget 1\nwait 5\ntarget 2\nwait 5\ntarget 2\n";
    s += "wait 200\n" + answer("Let's do this!", 100, "Let's do this!") + follow(12);
    for (const char* shown : {"Other mages", "resource bar shows", "fiery demons"})
        s += answer(shown, 300, "Continue");
    s += answer("did not summon", 300, "Continue") + answer("You called", 400, "Continue");
    s += answer("Dispose", 50, "Continue") + answer("With pleasure", 50, "Continue");
    // The Barbarian's rigged attack: a Charge paid with a card, then the attack.
    s += follow(20) +
         "until \"Pay the action cost\" 300\ntap \"spellBar1\"\nwait 10\ntap \"confirmButton\"\nwait 10\n";
    s += follow(42) + answer("why did that happen", 600, "Hey, why did that happen?");
    // The passive abilities: the Fire Elemental and its Fire Shield, the Barbarian and its Frenzy.
    s += answer("passive ability", 50, "OK") + follow(1) + "texts\n" + follow(4);
    s += answer("Fire Shield burns", 200, "Continue");
    s += follow(1) + "texts\n" + follow(4) + answer("smile", 200, "Oh, I will") + follow(30);
    s += answer("examine each unit", 900, "OK") + answer("mongrels", 50, "OK") +
         answer("explosion", 50, "Continue");
    s += answer("attacking", 600, "Continue") +
         answer("put to the test", 50, "I'm ready to fight, dark mistress!");
    s += answer("fast and ruthless", 50, "OK");
    // The free battle: the party ends its turns and answers each story until the battle is over.
    for (int i = 0; i < 40; ++i) {
        s += "tap? \"endTurnButton\"\nwait 10\ntap? \"Yes\"\nwait 300\n";
        s += "tap? \"I will go with you, Doravuvu\"\nwait 20\n";
        for (int j = 0; j < 2; ++j) s += "tap? \"OK\"\nwait 20\ntap? \"Continue\"\nwait 20\n";
        s += "tap? \"OK\"\nwait 20\n";
    }
    s += "until \"Victory!\" 200\ntexts\ndigest\ncommands " + list() + "\n";
    const Run r = play(s, 1);
    ASSERT_EQ(r.status, 0) << r.err << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_TRUE(has(r.out, "Select the Fire Elemental's 'Fire Shield' ability."));
    EXPECT_TRUE(has(r.out, "Select the barbarian's 'Frenzy' ability."));
    EXPECT_TRUE(has(r.out,
                    "You agree to join Doravuvu and continue your training at the Academy of Arcane Arts. "
                    "Congratulations, you have completed this tutorial!"));
    // The rigged dice defeated all three Fire Elementals in the guided attacks.
    std::ifstream file(list());
    const std::string commands((std::istreambuf_iterator<char>(file)), {});
    EXPECT_TRUE(has(commands, "Fire Elementals")) << commands;
    const auto found = digests(r.out);
    ASSERT_FALSE(found.empty()) << r.out;
    EXPECT_EQ(replayDigest(), found.back());
}

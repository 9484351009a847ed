#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "foundation/Animate.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"
#include "platform/resources/BuiltBundles.hpp"
#include "shell/BattleScreenCommand.hpp"
#include "shell/ReplayCommand.hpp"
#include "view/VX_BattleScreen.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "../vx/UnitsInPlay.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/VX_StateDump.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/services/VX_HeadlessMain.hpp"
#include "vx/services/VX_Text.hpp"
#include "vx/static/VX_SoundEffects.hpp"

using namespace platform;

namespace {

// A person in seat 1 against the computer player, seed 1, on an 800 x 480 touch screen at
// 96 DPI. The test plays as a player does: it looks at the board (where units stand and
// which squares are lit) and taps, presses keys and waits; nothing else reaches the battle.
class BattleScreenSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        Clock::useManualTime(0);
        Clock::setAdvancePerFrame(true);
        setTraceQuiet(true);
        // The sounds are looked up in the bundles the build made, as the program does.
        VX_SoundEffects::setRegistry(&vxtest::builtBundles());
        traces = std::make_unique<TraceCapture>();
        stage = std::make_shared<Stage>(800, 480);
        stage->setMaxTouchPoints(10);
        session = std::make_unique<shell::BattleScreenSession>(stage, 96);
        shell::BattleScreenOptions o;
        session->start(o, false);
        driver = std::make_unique<shell::ScriptDriver>(stage, session->driverHooks(), out);
    }
    void TearDown() override {
        driver.reset();
        session.reset();
        traces.reset();
        VX_SoundEffects::setRegistry(nullptr);
        setTraceQuiet(false);
        Clock::setAdvancePerFrame(false);
        Clock::useRealTime();
        reset();
    }
    static void reset() {
        Animate::resetForTests();
        MovieClip::resetForTests();
        FrameClock::instance().resetForTests();
    }
    bool play(const std::string& line) {
        std::string error;
        const bool ok = driver->runLine(line, error);
        EXPECT_TRUE(ok) << line << ": " << error;
        return ok;
    }
    VX_Engine& engine() { return *session->engine(); }
    VX_Player& me() { return *engine().activePlayer(); }
    bool myTurn() {
        return !engine().gameOver && engine().isPlayerTakingTurn(me()) && engine().actionFunctionsEnabled &&
               !engine().queueRunning();
    }
    // Waits until the person may act, or the battle is over.
    void waitForMyTurn(int frames = 20000) {
        for (int i = 0; i < frames && !myTurn() && !engine().gameOver; ++i) play("wait 1");
    }
    void settle() {
        for (int i = 0; i < 3000 && (engine().queueRunning() || !engine().actionFunctionsEnabled) && !engine().gameOver;
             ++i)
            play("wait 1");
    }
    // The stage point of a square's centre.
    std::string square(int x, int y) {
        auto& g = *engine().grid;
        const double side = VX_Space::spaceSize * g.gridScale();
        const Point p = g.localToGlobal({x * side + side / 2 + g.xOffSet, y * side + side / 2});
        return std::to_string(p.x) + " " + std::to_string(p.y);
    }
    void tapSquareTwice(int x, int y) {
        play("tap " + square(x, y));
        play("tap " + square(x, y));
    }
    std::vector<VX_Unit*> units(const VX_Player& p) { return vxtest::unitsInPlay(p); }
    std::vector<VX_Unit*> enemies() { return vxtest::enemiesOf(engine(), me()); }
    bool lit(int x, int y) {
        auto* s = engine().grid->getSpace(x, y);
        return engine().grid->isSpaceLayerShown() && s && s->isMarked && s->selectFunction;
    }
    int portraitOf(VX_Unit* u) {
        int i = 0;
        for (auto& mine : me().units) {
            ++i;
            if (mine.get() == static_cast<VX_UnitApi*>(u)) return i;
        }
        return 0;
    }
    std::string logText() {
        std::string all;
        for (const auto& e : engine().log->gameLogEntries) all += vxtext::htmlToPlain(e) + "\n";
        return all;
    }
    void endTurn() {
        EXPECT_TRUE(engine().endTurnButtonEnabled);
        play("tap \"endTurnButton\"");
        play("until \"Are you ready to submit your turn?\" 5");
        play("tap \"promptYes\"");
    }
    // Psychic Blast paid with the first card of the hand, at the first enemy in sight.
    bool tryPsychicBlast(VX_Unit* psionist) {
        const std::size_t handBefore = me().spellHand().spells().size();
        play("tap \"portrait" + std::to_string(portraitOf(psionist)) + "\"");
        if (!psionist->actionButtonEnabled(2)) return false;
        play("tap \"Psychic Blast\"");
        play("tap \"spellBar1\"");  // the lent hand pays: the first card of the bar
        play("tap? \"confirmButton\"");
        VX_Unit* target = nullptr;
        for (auto* foe : enemies())
            if (!target && lit(foe->gX(), foe->gY())) target = foe;
        if (!target) {
            play("key Esc");
            return false;
        }
        tapSquareTwice(target->gX(), target->gY());
        settle();
        EXPECT_NE(logText().find("Player's Psionist uses Psychic Blast"), std::string::npos) << logText();
        EXPECT_EQ(me().spellHand().spells().size(), handBefore - 1) << "the card paid for it";
        return true;
    }
    // On the person's turn: every unit next to an enemy attacks it.
    bool attackWithEveryUnit() {
        bool attacked = false;
        for (auto* u : units(me())) {
            for (auto* foe : enemies()) {
                if (std::abs(foe->gX() - u->gX()) + std::abs(foe->gY() - u->gY()) != 1) continue;
                play("tap \"portrait" + std::to_string(portraitOf(u)) + "\"");
                if (!u->actionButtonEnabled(1)) break;
                play("tap \"Attack\"");
                if (!lit(foe->gX(), foe->gY())) {
                    play("key Esc");
                    break;
                }
                tapSquareTwice(foe->gX(), foe->gY());
                settle();
                attacked = true;
                break;
            }
            if (engine().gameOver) break;
        }
        return attacked;
    }

    std::shared_ptr<Stage> stage;
    std::unique_ptr<shell::BattleScreenSession> session;
    std::unique_ptr<shell::ScriptDriver> driver;
    std::unique_ptr<TraceCapture> traces;
    std::ostringstream out;
};

}  // namespace

TEST_F(BattleScreenSessionTest, APersonPlaysABattleToTheWinnersPromptAndItsReplayAgrees) {
    waitForMyTurn();
    ASSERT_TRUE(myTurn());
    play("wait 70");  // the turn notice
    // Select by the unit's portrait, and by a tap on the board.
    auto mine = units(me());
    ASSERT_EQ(mine.size(), 3u);
    // The party is drawn from the seed: the Psionist is found by its name, not its place.
    VX_Unit* psionist = nullptr;
    for (auto* u : mine)
        if (u->unitName() == "Psionist") psionist = u;
    ASSERT_NE(psionist, nullptr);
    VX_Unit* other = mine[0] == psionist ? mine[1] : mine[0];
    const std::string psionistPortrait = "tap \"portrait" + std::to_string(portraitOf(psionist)) + "\"";
    play(psionistPortrait);
    EXPECT_EQ(engine().selectedUnit.lock().get(), static_cast<VX_UnitApi*>(psionist));
    play("tap " + square(other->gX(), other->gY()));
    EXPECT_EQ(engine().selectedUnit.lock().get(), static_cast<VX_UnitApi*>(other));

    // Move: to a lit square from which an enemy can be seen, tapped twice.
    play(psionistPortrait);
    play("tap \"Move\"");
    int toX = -1, toY = -1;
    for (int x = 0; x < VX_Grid::gridWidth && toX < 0; ++x)
        for (int y = 0; y < VX_Grid::gridHeight && toX < 0; ++y) {
            if (!lit(x, y) || (x == psionist->gX() && y == psionist->gY())) continue;
            for (auto* foe : enemies())
                if (engine().grid->isVisible(x, y, foe->gX(), foe->gY(), "visibleLine")) toX = x, toY = y;
        }
    ASSERT_GE(toX, 0);
    tapSquareTwice(toX, toY);
    settle();
    EXPECT_EQ(psionist->gX(), toX);
    EXPECT_EQ(psionist->gY(), toY);
    EXPECT_NE(logText().find("Player's Psionist moves from"), std::string::npos) << logText();

    // A spell paid with a card (Psychic Blast costs one card of the hand), cast as soon as an
    // enemy is in sight.
    bool blasted = tryPsychicBlast(psionist);

    // Discard a card of the hand through the spell card's Discard button.
    const std::size_t handNow = me().spellHand().spells().size();
    play("tap \"spellBar1\"");
    play("tap \"discardSpellButton\"");
    play("tap? \"confirmButton\"");
    settle();
    EXPECT_EQ(me().spellHand().spells().size(), handNow - 1);

    // End the turn through the button and its question, then go on to the end.
    endTurn();
    EXPECT_FALSE(engine().isPlayerTakingTurn(me()));
    bool attacked = false;
    for (int turn = 0; turn < 200 && !engine().gameOver; ++turn) {
        waitForMyTurn();
        if (engine().gameOver) break;
        play("wait 70");
        if (!blasted && !psionist->isDefeated() && psionist->inPlay) blasted = tryPsychicBlast(psionist);
        attacked = attackWithEveryUnit() || attacked;
        if (engine().gameOver) break;
        endTurn();
    }
    ASSERT_TRUE(engine().gameOver);
    play("until \"is the winner\" 3000");
    EXPECT_TRUE(attacked) << "some unit of the person attacked";
    EXPECT_TRUE(blasted) << "the Psionist cast Psychic Blast, paying with a card";
    // Every sound of the battle (turn starts, attacks, spells, its end) was found.
    EXPECT_FALSE(traces->contains("SOUND ERROR")) << traces->text();
    const std::string digest = VX_StateDump::digest(engine());
    play("digest");
    EXPECT_NE(out.str().find(digest), std::string::npos);

    // The written command list replays to the same battle.
    const std::string path = ::testing::TempDir() + "vx_screen_battle_" + std::to_string(::getpid()) + ".txt";
    {
        std::ofstream file(path, std::ios::binary);
        file << session->commandList();
    }
    driver.reset();
    session.reset();
    reset();
    std::ostringstream replayOut, replayErr;
    shell::ReplayOptions r;
    r.file = path;
    r.digest = true;
    ASSERT_EQ(shell::runReplay(r, replayOut, replayErr), 0) << replayErr.str();
    EXPECT_EQ(replayOut.str(), digest + "\n");
    std::remove(path.c_str());
}

// `target N` taps the offered squares as a player would: the first lit square of a move,
// tapped twice, moves the unit there.
TEST_F(BattleScreenSessionTest, TargetTapsTheSquareTheMoveOffers) {
    waitForMyTurn();
    ASSERT_TRUE(myTurn());
    play("wait 70");
    // A unit with room to move (one in a corner behind its party has none).
    VX_Unit* mover = nullptr;
    for (auto* u : units(me())) {
        play("tap \"portrait" + std::to_string(portraitOf(u)) + "\"");
        play("tap \"Move\"");
        auto* action = dynamic_cast<VX_TargetingAction*>(engine().activeTargetingAction);
        if (action && !action->potentialTargets.empty()) {
            mover = u;
            break;
        }
        play("key Esc");
    }
    ASSERT_NE(mover, nullptr);
    const int fromX = mover->gX(), fromY = mover->gY();
    std::string error;
    EXPECT_FALSE(driver->runLine("target 999", error));
    EXPECT_EQ(error, "no target 999 is offered");
    ASSERT_TRUE(play("target 1"));
    ASSERT_TRUE(play("target 1"));
    settle();
    EXPECT_TRUE(mover->gX() != fromX || mover->gY() != fromY) << logText();
    EXPECT_NE(logText().find("moves from"), std::string::npos) << logText();
}

// The layout figures for a table of stage sizes and DPIs, as the driver's `layout` prints them.
TEST(BattleScreenLayoutScriptTest, LayoutLinesFollowTheStage) {
    struct Row {
        const char* size;
        int dpi;
        const char* expected;
    } rows[] = {
        {"800x480", 96, "layout three-bar\ns 45\nb 146\nh 51\nq 39\nmaxScale 1.25\nwidthBound 800\n"},
        {"800x480", 160, "layout side-bar\ns 75\nb 240\nh 86\nq 43\nmaxScale 1.25\nwidthBound 560\n"},
        {"1024x768", 132, "layout bottom-bar\ns 64\nb 205\nh 73\nq 63\nmaxScale 1.25\nwidthBound 819\n"},
        {"400x340", 96, "layout side-bar\ns 38\nb 126\nh 60\nq 17\nmaxScale 1.52941\nwidthBound 274\n"},
    };
    // A name of this process's own: another run of the tests may write the same folder.
    const std::string script = ::testing::TempDir() + "vx_layout_" + std::to_string(::getpid()) + ".vxs";
    {
        std::ofstream f(script);
        f << "wait 1\nlayout\nresize 8 6\nwait 41\nlayout\n";
    }
    for (const Row& row : rows) {
        shell::BattleScreenOptions o;
        o.battle.headless = true;
        o.script.script = script;
        ASSERT_TRUE(shell::parseStageSize(row.size, o.script.width, o.script.height));
        o.script.dpi = row.dpi;
        std::ostringstream out, err;
        ASSERT_EQ(shell::runBattleScreen(o, out, err), 0) << err.str();
        const std::string text = out.str();
        EXPECT_NE(text.find(row.expected), std::string::npos) << row.size << " at " << row.dpi << "\n" << text;
        // A stage of 8 x 6 is never laid out: the second print is the same layout.
        const auto first = text.find("layout ");
        const auto second = text.find("layout ", first + 1);
        ASSERT_NE(second, std::string::npos);
        EXPECT_EQ(text.substr(second, 40), text.substr(first, 40));
    }
    std::remove(script.c_str());
}

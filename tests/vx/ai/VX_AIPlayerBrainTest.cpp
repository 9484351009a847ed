/*
 * Plays computer players through the real engine, frame by frame, and judges them by the commands
 * that appear in the main object's list. The tests cover a practice game with a lone player, the
 * pauses within a normal turn, and a replay. Commands are counted by searching the recorded text,
 * so the tests depend on its "cT=" markers.
 */
#include <gtest/gtest.h>

#include <string>

#include "../BattleFixture.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Trace.hpp"
#include "vx/VX_AI_Player.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/ai/VX_AITurn.hpp"

using namespace vxtest;

namespace {

class ComputerTurnTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fixed seed makes the turn repeat from run to run; it follows the base setup so that
        // nothing there can replace it.
        platform::Random::setSeed(3);
        previous = platform::setTraceSink([](std::string_view) {});
    }
    void TearDown() override {
        // The base is torn down while tracing is still silenced, and the earlier sink returns
        // last.
        EngineTest::TearDown();
        platform::setTraceSink(previous);
    }
    // Entries recorded after the start command and the first turn start.
    static int count(const std::string& list, const std::string& part) {
        int n = 0;
        for (auto at = list.find(part); at != std::string::npos; at = list.find(part, at + 1)) ++n;
        return n;
    }
    platform::TraceSink previous;
};

}  // namespace

TEST_F(ComputerTurnTest, APracticeGameOfOneComputerPlayerIssuesNothing) {
    BattleSpec spec;
    spec.players = {PlayerSpec("Bot 1", 0, 0, 0)};
    spec.players[0].bot = true;
    auto& m = makeMain("Observer");
    m.addToCommandQue(Utils::objectToString(startRecord(spec)));
    ASSERT_TRUE(engine().isPracticeGame);
    // 400 frames is the same span in which the next test demands a first command, so silence here
    // is not just a matter of waiting too briefly.
    tick(400);
    EXPECT_EQ(count(m.list, "cT=uA"), 0);
    EXPECT_EQ(count(m.list, "cT=dS"), 0);
    EXPECT_EQ(count(m.list, "cT=eT"), 0);
}

TEST_F(ComputerTurnTest, TheFirstCommandOfATurnComesAfterTheInitialPauseAndEachActionIsFollowedByOne) {
    auto spec = duel("0,1");
    spec.players[0].name = "Bot 1";
    spec.players[0].bot = true;
    spec.players[1].name = "Bot 2";
    spec.players[1].bot = true;
    auto& m = makeMain("Observer");
    m.addToCommandQue(Utils::objectToString(startRecord(spec)));
    ASSERT_TRUE(engine().gameStarted);
    // Measured after the start command is recorded, so growth beyond this size comes from play.
    const std::size_t start = m.list.size();
    int frame = 0;
    int firstCommand = -1;
    int lastAction = -1;
    // The huge starting value doubles as a mark for "no second action seen", in which case the gap
    // check at the end is skipped.
    int shortestGap = 1 << 30;
    for (; frame < 400 && firstCommand < 0; ++frame) {
        tick();
        // The loop counts from 0 and the tick has already run, hence the 1 added to get the number
        // of frames passed.
        if (m.list.size() != start) firstCommand = frame + 1;
    }
    ASSERT_GT(firstCommand, 0) << "the computer player never acted";
    EXPECT_GE(firstCommand, VX_AITurn::DELAY_FRAMES);
    // Commands of one frame are one planned action with the moves that bring its unit
    // there (or the advance moves, which follow each other at once).
    int uses = count(m.list, "cT=uA");
    lastAction = firstCommand;
    // Continues with the same frame counter, so gaps are measured on one scale. It ends with the
    // first end of turn, or at 2000 frames if none comes.
    for (; frame < 2000 && count(m.list, "cT=eT") == 0; ++frame) {
        tick();
        const int now = count(m.list, "cT=uA");
        // Several uses within one tick raise the count once here and are treated as one action, so
        // no gap of 0 is recorded between them.
        if (now != uses) {
            shortestGap = std::min(shortestGap, frame + 1 - lastAction);
            lastAction = frame + 1;
            uses = now;
        }
    }
    EXPECT_EQ(count(m.list, "cT=eT"), 1);
    if (shortestGap != (1 << 30)) {
        EXPECT_GE(shortestGap, VX_AITurn::DELAY_FRAMES);
    }
}

TEST_F(ComputerTurnTest, AWatchedReplayCutInAComputerPlayersTurnAddsNothing) {
    auto spec = duel("0,1");
    spec.players[0].name = "Bot 1";
    spec.players[0].bot = true;
    const std::string list = wrap({Utils::objectToString(startRecord(spec)), "cT=sT|gId=-1"});
    auto& m = makeMain("Observer");
    // Must be set before the list runs, since the list itself opens the computer player's turn.
    m.replaying = true;
    std::string error;
    ASSERT_TRUE(m.runCommandList(list, error)) << error;
    // Taken after the replayed commands are in, so an added entry of whatever kind would make the
    // comparison fail.
    const std::string before = m.list;
    tick(400);
    EXPECT_EQ(m.list, before);
    EXPECT_EQ(count(m.list, "cT=uA"), 0);
}

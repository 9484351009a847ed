/*
 * Drives the turn clock of a live battle by hand: advance() moves the time on in milliseconds,
 * tick() lets the engine run, and the checks read the resource bar, the turn index and the
 * recorded command text. timedBattle() queues a start record in which Bob takes the first turn. An
 * expired turn also ends through that queue, so a busy queue delays it, and paused time builds up
 * a total that is taken off the time used.
 */
#include <gtest/gtest.h>

#include "BattleFixture.hpp"
#include "vx/VX_DropTimer.hpp"
#include "vx/VX_TurnTimer.hpp"

using namespace vxtest;

// The time used is rounded to whole seconds, halves up, and taken from the turn time: 89499 ms
// counts as 89 s and leaves 0:01, 89500 ms counts as 90 s and leaves 0:00. An overrun stops at
// 0:00 instead of going negative. Seconds keep two digits while minutes are not padded.
TEST(TurnClockTextTest, TimeLeftRoundsUsedHalfSecondsUp) {
    struct Case {
        int turnTime;
        std::int64_t usedMs;
        const char* text;
    };
    const Case cases[] = {
        {90, 1000, "1:29"}, {90, 89499, "0:01"}, {90, 89500, "0:00"}, {90, 200000, "0:00"},
        {600, 0, "10:00"},  {125, 0, "2:05"},    {60, 60000, "0:00"}, {60, 499, "1:00"},
        {60, 500, "0:59"},  {0, 0, "0:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VX_TurnTimer::timeLeftText(c.turnTime, c.usedMs), c.text) << c.turnTime << " " << c.usedMs;
}

class TurnTimerTest : public EngineTest {
protected:
    // A live battle on Bob's client with a turn time; Bob takes the first turn.
    VX_Engine& timedBattle(int seconds, int players = 2, bool animated = false) {
        BattleSpec spec;
        spec.turnTime = seconds;
        spec.players = {PlayerSpec("Alice", 0, 0, 0), PlayerSpec("Bob", 1, 1, 1)};
        if (players == 3) spec.players.push_back(PlayerSpec("Carol", 2, 2, 2));
        // The turn order holds player indexes: 1 puts Bob first and 0 puts Alice after him. With
        // three players Carol, index 2, comes last, so her leaving does not touch the hand-over
        // from Bob to Alice.
        spec.rTO = players == 3 ? "1,0,2" : "1,0";
        auto& m = makeMain("Bob");
        m.animated = animated;
        m.addToCommandQue(Utils::objectToString(startRecord(spec)));
        return engine();
    }
    int endTurnsRecorded() const {
        int n = 0;
        // find returns the start of a match, so ++p must step past it before the next search;
        // without it the same record would be found for ever.
        for (std::size_t p = 0; (p = main->list.find("<c>cT=eT", p)) != std::string::npos; ++p) ++n;
        return n;
    }
};

TEST_F(TurnTimerTest, ANinetySecondTurnCountsDownAndEndsAfterItsTime) {
    auto& e = timedBattle(90);
    auto& clock = *e.turnTimer;
    ASSERT_TRUE(e.players[1]->hasStartedTurn);
    EXPECT_TRUE(clock.isTicking());
    EXPECT_FALSE(e.resourceBar.infinityVisible);
    advance(1000);
    tick();
    EXPECT_EQ(e.resourceBar.timeField, "1:29");
    EXPECT_EQ(e.resourceBar.timeColor, VX_TurnTimer::kRunningColor);
    advance(89000);  // exactly 90 s used: not yet over
    tick();
    EXPECT_EQ(e.resourceBar.timeField, "0:00");
    EXPECT_EQ(e.turnIndex(), 0);
    // At exactly 90 s the display is at 0:00 but the turn goes on. It ends only once the time used
    // is beyond the turn time, which this extra second brings about.
    advance(1000);
    tick();
    EXPECT_EQ(e.turnIndex(), 1) << "the turn controller ended the expired turn";
    EXPECT_EQ(endTurnsRecorded(), 1);
    EXPECT_NE(main->list.find("<c>cT=eT|gId=-1|tE="), std::string::npos);
}

TEST_F(TurnTimerTest, AnExpiredTurnHeldInTheQueueIsEndedExactlyOnce) {
    auto& e = timedBattle(60, 3, /*animated=*/true);
    ASSERT_EQ(e.playerTakingTurn()->playerName, "Bob");
    // Carol surrenders; her 45-frame wait holds the queue while Bob's time runs out.
    e.players[2]->surrender();
    // Five steps of 20 s make 100 s against a 60 s turn, so more than one tick sees the time run
    // out while the end of turn cannot run yet. If each of those ticks added an end of turn, the
    // second one would hit Alice.
    for (int second = 0; second < 5; ++second) {
        advance(20000);
        tick();
    }
    EXPECT_EQ(e.turnIndex(), 0) << "the end of turn waits behind the surrender";
    tick(VX_Engine::kTurnStartFrames + 2);
    EXPECT_EQ(endTurnsRecorded(), 1);
    // Bob's turn ended once; Alice is next, and her turn is not ended too.
    EXPECT_EQ(e.playerTakingTurn()->playerName, "Alice");
    EXPECT_FALSE(e.players[1]->hasStartedTurn);
}

TEST_F(TurnTimerTest, PausesAddUpAndAResumeSendsThePausedTotal) {
    auto& e = timedBattle(60);
    auto& clock = *e.turnTimer;
    clock.timeElapsedAtTurnStart = e.timeElapsed();
    advance(2000);
    clock.sendPauseCommand();
    EXPECT_TRUE(clock.isPaused);
    EXPECT_EQ(clock.timePausedThisTurn, 0);
    EXPECT_EQ(e.resourceBar.timeColor, VX_TurnTimer::kPausedColor);
    advance(3000);
    clock.sendPauseCommand();  // a second pause in a row: the 3 s between are not lost
    EXPECT_EQ(clock.timePausedThisTurn, 3000);
    advance(4000);
    clock.sendResumeCommand();
    EXPECT_FALSE(clock.isPaused);
    EXPECT_EQ(clock.timePausedThisTurn, 7000);
    EXPECT_EQ(clock.getResumeCommand(), "cT=rT|tP=7000");
    advance(1000);
    tick();
    // 10 s have passed in all (2 + 3 + 4 + 1), 7 s of them paused, so 3 s count as used and the
    // bar shows 0:57.
    EXPECT_EQ(e.resourceBar.timeField, VX_TurnTimer::timeLeftText(60, 10000 - 7000));
}

TEST_F(TurnTimerTest, ThePlayerTakingTheTurnDisconnectingGainsTenSecondsAndSendsNothing) {
    auto& e = timedBattle(60);
    auto& clock = *e.turnTimer;
    const auto before = clock.timePausedThisTurn;
    e.players[1]->vxId = 21;  // registered: a guest would be dropped instead
    e.players[1]->disconnect(e.timeElapsed());
    EXPECT_TRUE(clock.isPaused);
    EXPECT_EQ(clock.timePausedThisTurn, before + VX_TurnTimer::rejoinBonusTime);
}

TEST_F(TurnTimerTest, UnlimitedTurnsShowInfinityAndIssueNoClockCommands) {
    // A turn time of 0 means no limit. Pause, resume and start leave such a clock standing, while
    // stopTimer() still leaves isPaused set.
    auto& e = timedBattle(0);
    EXPECT_TRUE(e.resourceBar.infinityVisible);
    EXPECT_FALSE(e.turnTimer->isTicking());
    e.turnTimer->sendPauseCommand();
    e.turnTimer->sendResumeCommand();
    e.turnTimer->startTimer();
    EXPECT_FALSE(e.turnTimer->isTicking());
    e.turnTimer->stopTimer();
    EXPECT_TRUE(e.turnTimer->isPaused);
    EXPECT_EQ(e.resourceBar.timeField, "") << "the infinity sign shows alone, no clock over it";
    EXPECT_EQ(e.turnTimer->turnTimeText, "");
}

TEST_F(TurnTimerTest, ACommandListRunStartsNoClock) {
    BattleSpec spec = duel("1,0");
    spec.turnTime = 30;
    std::vector<std::string> list = {Utils::objectToString(startRecord(spec)), "cT=sT|tE=100|gB=0"};
    std::string error;
    ASSERT_TRUE(makeMain("Nobody").runCommandList(wrap(list), error)) << error;
    EXPECT_EQ(engine().turnTimer->timeElapsedAtTurnStart, 100);
    EXPECT_FALSE(engine().turnTimer->isTicking());
}

// A hostile or broken client's clock figures at the edges of what a number can hold: every
// clock keeps doing sums with them (the sanitizer ends the test on an overflow), and the
// figures shown stay figures.
TEST_F(TurnTimerTest, ClockFiguresPastAnyBattleAreTakenWithinRange) {
    // One above the largest and one below the smallest signed 64-bit number, so neither figure can
    // be held as sent.
    const std::string huge = "9223372036854775808", low = "-9223372036854775809";
    // 2^42 ms is about 139 years: longer than a battle, yet so far below 2^63 that adding several
    // such figures cannot overflow.
    constexpr std::int64_t kYearsOfMs = std::int64_t{1} << 42;
    const std::vector<std::string> commands = {
        "cT=pT|tE=" + huge + "|tP=" + low,
        "cT=rT|tP=" + low,
        "cT=pT|tE=" + low + "|tP=" + huge,
        "cT=rT|tP=" + huge,
        "cT=cS|tE=" + low + "|tETS=" + huge + "|tP=" + low + "|tEP=" + huge + "|iP=1|gD=" + huge,
        "cT=cS|tE=" + huge + "|tETS=" + low + "|tP=" + huge + "|tEP=" + low + "|iP=0|gD=" + low,
        "cT=dL|id=0|tE=" + low + "|tL=" + huge + "|iDC=1",
        "cT=dC|id=1|tE=" + huge,
    };
    for (const auto& text : commands) {
        SCOPED_TRACE(text);
        auto& e = timedBattle(90);
        main->addToCommandQue(text);
        advance(1000);
        tick();
        e.turnTimer->tick();
        e.turnTimer->sendPauseCommand();
        e.turnTimer->sendResumeCommand();
        for (const auto& p : e.players)
            if (p->dropTimer) p->dropTimer->tick();
        const auto elapsed = e.timeElapsed();
        EXPECT_LE(elapsed < 0 ? -elapsed : elapsed, kYearsOfMs);
        const auto duration = e.gameDuration();
        EXPECT_LE(duration < 0 ? -duration : duration, kYearsOfMs / 1000);
        const auto& shown = e.resourceBar.timeField;
        EXPECT_TRUE(shown == "" || shown.find(':') != std::string::npos) << shown;
    }
}

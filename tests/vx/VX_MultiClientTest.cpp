/*
 * Runs battles on simulated clients and checks that their copies of the game stay in step. The
 * first tests join several clients to one room, where commands wait until the test delivers them
 * and the clock is moved by hand. A command sent by one client reaches the others through the room
 * and is run by their own engines, so equal state digests show that the copies agree. Later tests
 * use a single client and hand it seat maps or command records directly, to check who counts as
 * disconnected, who is dropped and how much time remains. The last one checks the countdown text
 * without a battle.
 */
#include <gtest/gtest.h>

#include "BattleFixture.hpp"
#include "LoopbackRoom.hpp"
#include "vx/VX_DropTimer.hpp"
#include "vx/VX_StateDump.hpp"
#include "vx/VX_TurnTimer.hpp"

using namespace vxtest;

// gtest builds a new fixture for each test, so no clients or undelivered commands carry over from
// one test to the next. The member joined with true plays the host.
class MultiClientTest : public EngineTest {
protected:
    // The lobby of the host sends the start command to the room and runs it (in this
    // order, so that the host's first start of turn reaches the others after it).
    void startFromHost(LoopbackRoom::Member& host, const BattleSpec& spec) {
        const std::string sg = Utils::objectToString(startRecord(spec));
        host.sendCmd(sg, -1);
        host.main.addToCommandQue(sg);
    }
    // Dereferences the engine unchecked, so call it only after that client has run a start
    // command. Take the reference again after endGame and a new start.
    static VX_Engine& engineOf(LoopbackRoom::Member& m) { return *m.main.engine; }
    static std::string digestOf(LoopbackRoom::Member& m) { return VX_StateDump::digest(*m.main.engine); }
    // The room must go before the base fixture is torn down. Left to the destructor, the member
    // would outlive EngineTest::TearDown.
    void TearDown() override {
        room.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<LoopbackRoom> room = std::make_unique<LoopbackRoom>();
};

TEST_F(MultiClientTest, AJoiningClientTakesTheHostsClockCorrectedByHalfTheRoundTrip) {
    auto& alice = room->join("Alice", true);
    auto& bob = room->join("Bob", false);
    startFromHost(alice, duel("0,1"));
    auto& host = engineOf(alice);
    EXPECT_TRUE(host.gameStarted);
    EXPECT_TRUE(host.players[0]->hasStartedTurn);  // Alice's own client started her turn
    // Puts the host's clock well ahead before Bob receives anything, so Bob can match it only
    // through the clock answer.
    advance(5000);

    ASSERT_TRUE(room->deliverOne());  // Bob receives the start command and asks for the clock
    ASSERT_TRUE(bob.main.engine);
    EXPECT_FALSE(engineOf(bob).isClockSynced);
    EXPECT_FALSE(engineOf(bob).gameInitialized);
    room->deliverOne();  // Alice's start of turn waits on Bob's client until his battle starts
    advance(200);        // the request travels
    room->flush();       // "cR" to the host, "cS" to Bob alone

    auto& joined = engineOf(bob);
    EXPECT_TRUE(joined.isClockSynced);
    EXPECT_TRUE(joined.gameStarted);
    // The request waited 200 ms, while the answer was delivered in the same flush without delay.
    // Bob adds half of the 200 ms round trip to the host's time, which puts him exactly 100 ms
    // ahead here.
    EXPECT_EQ(joined.timeElapsed(), host.timeElapsed() + 100);
    EXPECT_TRUE(joined.players[0]->hasStartedTurn);
    EXPECT_EQ(digestOf(alice), digestOf(bob));
    EXPECT_FALSE(joined.isTurnController());

    // Alice ends her turn; Bob's own client sends his start of turn to everybody.
    host.sendEndTurnCommand();
    room->flush();
    EXPECT_TRUE(host.players[1]->hasStartedTurn);
    EXPECT_TRUE(joined.players[1]->hasStartedTurn);
    EXPECT_EQ(digestOf(alice), digestOf(bob));
    // Beyond equal state, both clients must hold the same commands in the same order, since a
    // later joiner is brought in from such a list.
    EXPECT_EQ(alice.main.list, bob.main.list);
}

// A host that never answers the clock request: after its timeout the joining player is told
// so and offered the way out; a host that answers starts no such prompt.
TEST_F(MultiClientTest, AClockRequestTheHostNeverAnswersEndsInAPromptWithTheWayOut) {
    auto& alice = room->join("Alice", true);
    auto& bob = room->join("Bob", false);
    auto& carol = room->join("Carol", false);
    startFromHost(alice, duel("0,1"));
    room->flush();  // Carol's clock request is answered
    ASSERT_TRUE(engineOf(carol).isClockSynced);
    EXPECT_FALSE(engineOf(carol).turnTimer->awaitsClockAnswer());

    // Bob joins later, and the host's client stops answering.
    bob.main.endGame();
    // The list goes to Bob's id alone and is sent before Alice is cut off. Bob therefore still
    // gets his battle, but nobody is left to answer the clock request it triggers.
    alice.sendCmdToGroup(alice.main.commandListForJoiningUser(), {bob.userId()});
    alice.connected = false;
    room->flush();
    ASSERT_TRUE(bob.main.engine);
    auto& joined = engineOf(bob);
    EXPECT_FALSE(joined.isClockSynced);
    EXPECT_TRUE(joined.turnTimer->awaitsClockAnswer());
    // Tests the limit from both sides: one millisecond short of the timeout shows nothing, and the
    // last millisecond brings the prompt.
    advance(VX_TurnTimer::kClockRequestTimeoutMs - 1);
    tick();
    EXPECT_TRUE(bob.main.prompts.empty());
    advance(1);
    tick();
    ASSERT_EQ(bob.main.prompts.size(), 1u);
    const auto& prompt = bob.main.prompts.back();
    EXPECT_EQ(prompt.title, "No Answer From The Host");
    ASSERT_EQ(prompt.choices.size(), 1u);
    EXPECT_EQ(prompt.choices[0].first, "Leave Game");
    EXPECT_FALSE(joined.turnTimer->awaitsClockAnswer());
    // Three more timeouts pass without a second prompt, because the first one ended the wait.
    advance(3 * VX_TurnTimer::kClockRequestTimeoutMs);
    tick();
    EXPECT_EQ(bob.main.prompts.size(), 1u) << "told once";
    EXPECT_TRUE(carol.main.prompts.empty());
    EXPECT_TRUE(alice.main.prompts.empty());
}

// Follows one allowance of 90 s through two absences. Bob uses 30 s, returns with 60 s left,
// leaves again and uses up the rest, after which another player may drop him.
TEST_F(MultiClientTest, DisconnectRejoinAndDropAcrossThreeClients) {
    auto& alice = room->join("Alice", true);
    auto& bob = room->join("Bob", false);
    auto& carol = room->join("Carol", false);
    BattleSpec spec;
    spec.players = {PlayerSpec("Alice", 0, 0, 0), PlayerSpec("Bob", 1, 1, 1), PlayerSpec("Carol", 2, 2, 2)};
    spec.rTO = "0,1,2";
    // Gives the players the ids 11, 12 and 13. Bob needs one because a guest is dropped at once
    // and would get no countdown.
    for (std::size_t i = 0; i < spec.players.size(); ++i) spec.players[i].vxId = 11 + static_cast<int>(i);
    startFromHost(alice, spec);
    room->flush();
    for (auto* m : {&alice, &bob, &carol}) ASSERT_TRUE(engineOf(*m).gameStarted) << m->name();
    room->variables = {{"player1", "Alice"}, {"player2", "Bob"}, {"player3", "Carol"}};

    // Bob's seat empties: every client that sees it marks him disconnected.
    bob.connected = false;
    // An empty seat is a blank name under its key here; the single-client tests below leave the
    // key out instead. Both count as absent.
    room->variables["player2"] = "";
    for (auto* m : {&alice, &carol}) engineOf(*m).disconnectPlayer(room->variables, 3);
    for (auto* m : {&alice, &carol}) {
        auto& b = *engineOf(*m).players[1];
        EXPECT_TRUE(b.isDisconnected);
        EXPECT_EQ(b.playerBadge.dropTimerText, "1:30");
        EXPECT_FALSE(b.playerBadge.dropButtonVisible);
    }
    advance(30000);
    tick();
    EXPECT_EQ(engineOf(alice).players[1]->playerBadge.dropTimerText, "1:00");

    // Bob comes back: the host hands him the list and asks for his rejoin.
    room->variables["player2"] = "Bob";
    bob.connected = true;
    // Bob's old battle is ended first, so that he rebuilds it from the host's list. The rejoin
    // request is sent after the list and so finds his new battle in place.
    bob.main.endGame();
    alice.sendCmdToGroup(alice.main.commandListForJoiningUser(), {bob.userId()});
    engineOf(alice).sendRejoinPlayerRequest("Bob");
    room->flush();
    for (auto* m : {&alice, &bob, &carol}) {
        SCOPED_TRACE(m->name());
        auto& b = *engineOf(*m).players[1];
        EXPECT_FALSE(b.isDisconnected);
        ASSERT_TRUE(b.dropTimer);
        // In milliseconds: 90000 less the 30000 spent away. Bob's rebuilt client must arrive at
        // the same remainder as the two that watched the countdown.
        EXPECT_EQ(b.dropTimer->disconnectTimeLeft, 60000);
    }
    EXPECT_EQ(digestOf(alice), digestOf(bob)) << VX_StateDump::text(engineOf(alice)) << "\n"
                                               << VX_StateDump::text(engineOf(bob));
    EXPECT_EQ(digestOf(alice), digestOf(carol)) << VX_StateDump::text(engineOf(alice)) << "\n"
                                                 << VX_StateDump::text(engineOf(carol));

    // Gone again: the countdown goes on from 1:00 and the drop button comes 60 s later.
    bob.connected = false;
    room->variables["player2"] = "";
    for (auto* m : {&alice, &carol}) engineOf(*m).disconnectPlayer(room->variables, 3);
    EXPECT_EQ(engineOf(carol).players[1]->playerBadge.dropTimerText, "1:00");
    // After 59 s of the remaining 60 the button must still be hidden; the next second brings the
    // countdown to 0:00 and shows it.
    advance(59000);
    tick();
    EXPECT_FALSE(engineOf(carol).players[1]->playerBadge.dropButtonVisible);
    advance(1000);
    tick();
    for (auto* m : {&alice, &carol}) {
        const auto& badge = engineOf(*m).players[1]->playerBadge;
        EXPECT_TRUE(badge.dropButtonVisible);
        EXPECT_TRUE(badge.dropButtonEnabled);
        EXPECT_FALSE(badge.dropTimerVisible);
        EXPECT_EQ(badge.dropTimerText, "0:00");
    }
    // Only Carol's client acts. Alice learns of the drop through the room, so the checks below
    // need the flush first.
    engineOf(carol).players[1]->dropTimer->drop();
    room->flush();
    for (auto* m : {&alice, &carol}) {
        EXPECT_TRUE(engineOf(*m).players[1]->isEliminated());
        const auto& entries = engineOf(*m).log->gameLogEntries;
        // The search compares whole entries, so the markup and the space after the name must match
        // too.
        EXPECT_NE(std::find(entries.begin(), entries.end(),
                            "<font color='#009900'><b>Bob </b></font> was dropped by Carol.<br>"),
                  entries.end());
    }
    EXPECT_EQ(digestOf(alice), digestOf(carol));
}

// Adds nothing to EngineTest but a suite name of its own.
class DisconnectTest : public EngineTest {};

TEST_F(DisconnectTest, OneCallMarksAtMostOneAbsentPlayerAndNeverAComputer) {
    BattleSpec spec;
    spec.players = {PlayerSpec("Alice", 0, 0, 0), PlayerSpec("Bot 1", 1, 1, 1), PlayerSpec("Bob", 2, 2, 2),
                    PlayerSpec("Carol", 3, 3, 3)};
    spec.players[1].bot = true;
    auto& m = makeMain("Alice");
    m.addToCommandQue(Utils::objectToString(startRecord(spec)));
    auto& e = engine();
    const std::map<std::string, std::string> seats = {{"player1", "Alice"}};
    // Seats 2 to 4 are all missing from the map. The first call passes over the computer player
    // and marks Bob; the second finds Bob already marked and goes on to Carol. Several absentees
    // therefore take several calls.
    e.disconnectPlayer(seats, 4);
    EXPECT_FALSE(e.players[1]->isDisconnected);
    EXPECT_TRUE(e.players[2]->isDisconnected);
    EXPECT_FALSE(e.players[3]->isDisconnected);
    e.disconnectPlayer(seats, 4);
    EXPECT_TRUE(e.players[3]->isDisconnected);
    // Alice and the computer player remain connected. The list of humans below still includes the
    // two who left.
    EXPECT_EQ(e.getNumConnectedPlayers(), 2);
    EXPECT_EQ(e.numBots(), 1);
    EXPECT_EQ(e.humanPlayersList(), (std::vector<std::string>{"Alice", "Bob", "Carol"}));
}

TEST_F(DisconnectTest, AGuestIsDroppedBySystemAtOnce) {
    auto spec = duel("0,1");
    spec.players[1].name = "Carol";  // no account id: a guest
    auto& m = makeMain("Alice");
    m.addToCommandQue(Utils::objectToString(startRecord(spec)));
    auto& e = engine();
    e.disconnectPlayer({{"player1", "Alice"}}, 2);
    EXPECT_TRUE(e.players[1]->isEliminated());
    // The drop also ends this duel, and five more entries follow it in the log, hence the sixth
    // from the end. A change to the closing entries shifts this index.
    EXPECT_EQ(e.log->gameLogEntries[e.log->gameLogEntries.size() - 6],
              "<font color='#009900'><b>Carol </b></font> was dropped by system because guests cannot rejoin "
              "games.<br>");
    EXPECT_NE(m.list.find("<c>cT=dP|gId=-1|id=1|uD=s</c>"), std::string::npos);
    EXPECT_TRUE(e.gameOver);
}

TEST_F(DisconnectTest, ARegisteredPlayerWithGuestInTheNameKeepsTheAllowance) {
    auto spec = duel("0,1");
    // The name ends in "guest" on purpose: the account id decides, not the name.
    spec.players[1].name = "Bigguest";
    spec.players[1].vxId = 77;
    auto& m = makeMain("Alice");
    m.addToCommandQue(Utils::objectToString(startRecord(spec)));
    auto& e = engine();
    e.disconnectPlayer({{"player1", "Alice"}}, 2);
    auto& b = *e.players[1];
    EXPECT_TRUE(b.isDisconnected);
    EXPECT_FALSE(b.isEliminated());
    ASSERT_TRUE(b.dropTimer);
    EXPECT_EQ(b.playerBadge.dropTimerText, "1:30");
    EXPECT_EQ(m.list.find("cT=dP"), std::string::npos);
}

TEST_F(DisconnectTest, ADisconnectRecordOfAPlayerWhoNeverLeftChangesNothing) {
    auto& m = makeMain("Alice");
    auto spec = duel("0,1");
    spec.players[1].vxId = 12;  // registered: a guest would be dropped at once
    m.addToCommandQue(Utils::objectToString(startRecord(spec)));
    auto& e = engine();
    EXPECT_EQ(e.players[1]->getDisconnectTimeLeftCommand(), "cT=dL|id=1|iDC=0|tE=-1");
    // With iDC=0 the record must not even create a timer. The next record, with iDC=1, does.
    e.addToCommandQue(Utils::stringToObject("cT=dL|id=1|iDC=0|tE=-1"));
    EXPECT_FALSE(e.players[1]->dropTimer);
    e.addToCommandQue(Utils::stringToObject("cT=dL|id=1|iDC=1|tE=2000|tL=45000"));
    ASSERT_TRUE(e.players[1]->dropTimer);
    EXPECT_TRUE(e.players[1]->isDisconnected);
    // Of the 45000 ms left at time 2000, the time elapsed since then is taken off. At 5000, for
    // example, 42000 remain, shown as 0:42.
    EXPECT_EQ(e.players[1]->playerBadge.dropTimerText, VX_DropTimer::countdownText(45000 - (e.timeElapsed() - 2000)));
}

TEST(DropTimerTextTest, CountdownRoundsHalfSecondsUpAndNeverGoesBelowZero) {
    // The pairs sit on the rounding edge: 89500 ms is 89.5 s and rounds up to 1:30, while 89499
    // falls to 1:29. Negative time stays at 0:00.
    const std::pair<std::int64_t, const char*> cases[] = {
        {90000, "1:30"}, {89500, "1:30"}, {89499, "1:29"}, {60000, "1:00"},
        {4400, "0:04"},  {4500, "0:05"},  {0, "0:00"},     {-3000, "0:00"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(VX_DropTimer::countdownText(ms), text) << ms;
}

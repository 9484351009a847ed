/*
 * Drives the engine's command queue with scripted abilities and checks what runs, in what order,
 * and what is recorded or sent. Commands enter either as a whole list through runCommandList or
 * singly through addToCommandQue in a live duel. A scripted effect holds the queue until
 * processNextCommand is called, which lets a test look at the engine in the middle of a command.
 * Further cases cover an engine without a controller, display settings, the game's duration and
 * the table of command types.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "BattleFixture.hpp"
#include "TestUnits.hpp"
#include "core/CommandTypes.hpp"
#include "platform/core/Trace.hpp"
#include "vx/VX_CommandQueFunctions.hpp"
#include "vx/VX_StateDump.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "vx/services/VX_ServerServices.hpp"

using namespace vxtest;

namespace {

// Builds the text of a uA command: uA(4, 1, "|pTT=u") gives "cT=uA|uId=4|aT=A|i=1|pTT=u", so extra
// has to bring its own leading bar.
std::string uA(int unit, int ability, const std::string& extra = "") {
    return "cT=uA|uId=" + std::to_string(unit) + "|aT=A|i=" + std::to_string(ability) + extra;
}

// A connected server client that keeps what it was asked to send.
class CapturingServer : public VX_ServerApi {
public:
    bool isConnected() const override { return true; }
    std::string myName() const override { return name; }
    // Text and record id are kept as a pair, because the id is handed over beside the text and not
    // inside it.
    void sendCmd(const std::string& text, int recordId) override { sent.emplace_back(text, recordId); }
    std::string name = "Bob";
    std::vector<std::pair<std::string, int>> sent;
};

}  // namespace

class CommandQueueTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        installScriptedUnits(3);
    }
    void TearDown() override {
        // The base class tears down first, so the shared actions still exist for whatever it
        // releases.
        EngineTest::TearDown();
        removeScriptedUnits();
    }
    // A live duel on this client, Bob's turn started.
    VX_Engine& liveDuel() {
        auto& m = makeMain("Bob");
        // The order "1,0" lists player indexes, so player 1, Bob, moves first.
        m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
        return engine();
    }
    ScriptedAction& action(int i) { return *ScriptedUnit::actions()[static_cast<std::size_t>(i)]; }
};

TEST_F(CommandQueueTest, ThousandsOfCommandsRunWithoutGrowingTheStack) {
    constexpr int kCommands = 3000;
    // The extremes start reversed, so the first call sets both.
    std::uintptr_t lowest = UINTPTR_MAX, highest = 0;
    action(0).effect = [&](auto&, auto&, auto&) {
        // The address of a local shows how deep the stack is. If each command ran inside the one
        // before, the addresses would drift apart over 3000 calls; a spread below 4096 bytes
        // leaves less than two bytes a call, too little for any nesting.
        char marker = 0;
        auto at = reinterpret_cast<std::uintptr_t>(&marker);
        lowest = std::min(lowest, at);
        highest = std::max(highest, at);
        VX_Engine::VXEngine->processNextCommand();
    };
    std::vector<std::string> list = {Utils::objectToString(startRecord(duel("1,0")))};
    for (int i = 0; i < kCommands; ++i) list.push_back(uA(1, 0));
    std::string error;
    ASSERT_TRUE(makeMain().runCommandList(wrap(list), error)) << error;
    EXPECT_EQ(action(0).performed, kCommands);
    EXPECT_LT(highest - lowest, 4096u) << "each command ran one level deeper than the one before";
    // The start command, the list, and the "sT" this client sends for Bob after the list.
    EXPECT_EQ(engine().log->cmdIndex(), kCommands + 2);
    EXPECT_FALSE(engine().queueRunning());
}

TEST_F(CommandQueueTest, BadCommandsAreSkippedAndTheQueueGoesOn) {
    const std::vector<std::string> bad = {
        uA(99, 0),                              // no such unit
        uA(1, 7),                               // no such ability
        "cT=uA|uId=1|aT=A",                     // no ability index
        uA(1, 0, "|pTT=z|pT=1"),                // unknown target type
        uA(1, 0, "|pTT=s|pT=40;2"),             // square off the board
        uA(1, 0, "|pTT=u|pT=1|cD=3,77"),        // no card 77
        "cT=uA|uId=1|aT=S|i=4",                 // spell cards carry no action yet
        "cT=dS|i=99",                           // no card 99
        "cT=dS",                                // no card index
        "cT=dS|i=0",                            // card 0 is in the pile, in nobody's hand
        "cT=sP|playerId=5",                     // no player 5
        "cT=sP",                                // no player index
        "cT=dP|id=-1|uD=x",                     // no player -1
        "cT=sA|uId=1|aT=A|i=0|sA=false|tId=2",  // not an attack spell
        "cT=eE|playerId=9",                     // no player 9
        "cT=zz",                                // a type no handler has
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        // Each bad text gets a fresh battle and stands between a valid sT and a valid eT, so one
        // skip cannot hide behind another.
        std::vector<std::string> list = {Utils::objectToString(startRecord(duel("1,0"))), "cT=sT", text, "cT=eT"};
        platform::TraceCapture trace;
        std::string error;
        ASSERT_TRUE(makeMain().runCommandList(wrap(list), error)) << error;
        EXPECT_TRUE(trace.contains("skipped")) << trace.text();
        EXPECT_EQ(engine().turnIndex(), 1);  // the "eT" behind it still ran
        // Several of the texts name the existing ability 0 of unit 1, so a count of zero shows
        // that a bad target or card stops the command before its action starts.
        EXPECT_EQ(action(0).performed, 0);
        EXPECT_FALSE(engine().gameOver);
    }
}

TEST_F(CommandQueueTest, AValidActionCommandReachesItsActionWithDecodedFields) {
    std::vector<VX_Target> targets;
    std::vector<std::string> cards;
    std::vector<std::vector<std::string>> dice;
    action(1).effect = [&](auto& t, auto& c, auto& d) {
        targets = t;
        cards = c;
        dice = d;
        VX_Engine::VXEngine->processNextCommand();
    };
    std::vector<std::string> list = {Utils::objectToString(startRecord(duel("1,0"))), "cT=sT",
                                     uA(4, 1, "|pTT=u|pT=1,2,50|cD=35,34|dR=3,18;20")};
    std::string error;
    ASSERT_TRUE(makeMain().runCommandList(wrap(list), error)) << error;
    // The unknown id 50 keeps its place, so three ids give three entries and positions still match
    // the command.
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].unit->unitId, 1);
    EXPECT_EQ(targets[1].unit->unitId, 2);
    EXPECT_EQ(targets[2].unit, nullptr);  // names no unit in play: an empty entry
    EXPECT_EQ(cards, (std::vector<std::string>{"35", "34"}));
    // A comma parts the rolls of one group and a semicolon parts the groups, so "3,18;20" arrives
    // as two lists.
    EXPECT_EQ(dice, (std::vector<std::vector<std::string>>{{"3", "18"}, {"20"}}));
}

TEST_F(CommandQueueTest, ImmediateCommandsRunWhileTheQueueWaits) {
    auto& e = liveDuel();
    std::function<void()> release;
    // The effect returns without continuing the queue, so the uA command stays pending until
    // release() is called; that release is set at all proves the effect ran.
    action(0).effect = [&](auto&, auto&, auto&) { release = [] { VX_Engine::VXEngine->processNextCommand(); }; };
    e.addToCommandQue(Utils::stringToObject(uA(4, 0)));
    ASSERT_TRUE(release);
    EXPECT_TRUE(e.queueRunning());
    e.addToCommandQue(Utils::stringToObject("cT=eT"));
    EXPECT_EQ(e.turnIndex(), 0) << "an eT admitted during the wait waits behind it";
    e.turnTimer->setTurnTime(60);
    // pT takes effect at once although uA still holds the queue, and its tP of 250 shows up as
    // timePausedThisTurn.
    e.addToCommandQue(Utils::stringToObject("cT=pT|tE=5000|tP=250"));
    EXPECT_TRUE(e.turnTimer->isPaused);
    EXPECT_EQ(e.turnTimer->timePausedThisTurn, 250);
    // Continuing finishes uA and lets the waiting eT run, which takes the turn index from 0 to 1
    // and leaves the queue idle.
    release();
    EXPECT_EQ(e.turnIndex(), 1);
    EXPECT_FALSE(e.queueRunning());
}

TEST_F(CommandQueueTest, AttackStepsRunAtTheFrontInTargetOrderAndAreNeverRecorded) {
    auto& e = liveDuel();
    auto& spell = action(2);
    spell.attackSpell = true;
    int closingBeforeEndTurn = -1;
    spell.effect = [&](auto&, auto&, auto&) {
        // Queued before the attack steps, so they have to overtake it from the front.
        e.addToCommandQue(Utils::stringToObject("cT=eT"));
        auto step = [](int target, bool closing) {
            FlatRecord r;
            r.set("uId", 4);
            r.set("aT", "A");
            r.set("i", 2);
            // With sA true the step ends in showAnimation; with sA false it goes to attackTarget.
            // step(2, false) carries rolls "2,9" and target 2, and is kept as "2:2.9.".
            r.set("sA", closing);
            if (!closing) {
                r.set("dR", std::to_string(target) + ",9");
                r.set("tId", target);
            }
            return r;
        };
        // Front insertion in reverse keeps target order, the closing step last.
        e.unshiftToCommandQue("sA", step(0, true));
        // The front grows from 3 to 2, 3 and then 1, 2, 3, all ahead of the closing step and the
        // eT.
        for (int target : {3, 2, 1}) e.unshiftToCommandQue("sA", step(target, false));
        e.processNextCommand();
    };
    // Taken after the start command, so the check at the end sees just what this attack adds.
    const std::string listBefore = main->list;
    e.addToCommandQue(Utils::stringToObject(uA(4, 2)));
    EXPECT_EQ(spell.strikes, (std::vector<std::string>{"1:1.9.", "2:2.9.", "3:3.9."}));
    EXPECT_EQ(spell.closingSteps, 1);
    closingBeforeEndTurn = e.turnIndex();
    EXPECT_EQ(closingBeforeEndTurn, 1);  // the "eT" ran after all four steps
    // The steps are neither recorded nor sent.
    EXPECT_EQ(main->list, listBefore + "<c>cT=uA|uId=4|aT=A|i=2</c><c>cT=eT</c>");
}

TEST_F(CommandQueueTest, DelayHoldsTheQueueTwentyFramesAndIsNotRecorded) {
    auto& e = liveDuel();
    const std::string listBefore = main->list;
    e.addToCommandQue(Utils::stringToObject("cT=delay"));
    e.addToCommandQue(Utils::stringToObject("cT=eT"));
    // The wait covers kDelayFrames whole frames: after them the eT is still held, and one further
    // tick lets it run.
    tick(VX_Engine::kDelayFrames);
    EXPECT_EQ(e.turnIndex(), 0);
    tick(1);
    EXPECT_EQ(e.turnIndex(), 1);
    EXPECT_EQ(main->list, listBefore + "<c>cT=eT</c>");
}

TEST_F(CommandQueueTest, RecordIdTravelsBesideTheTextInARecordedGame) {
    struct Case {
        int recordId;
        const char* sentText;
        int sentId;
        const char* recorded;
    };
    // The uWT rows are sent but not recorded, hence the null; the eT rows are both. With record id
    // -1 the gId stays in the text, while 77 is passed beside it and the gId is taken out.
    const Case cases[] = {
        {-1, "cT=uWT|gId=-1", -1, nullptr},
        {77, "cT=uWT", 77, nullptr},
        {-1, "cT=eT|gId=-1", -1, "<c>cT=eT|gId=-1</c>"},
        {77, "cT=eT", 77, "<c>cT=eT</c>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentText);
        CapturingServer server;
        auto& m = makeMain("Bob");
        m.serverClient = &server;
        m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
        auto& e = engine();
        e.gameStarted = true;
        m.recordId = c.recordId;
        const std::string before = m.list;
        FlatRecord cmd = Utils::stringToObject(std::string(c.sentText).find("uWT") != std::string::npos
                                                   ? "cT=uWT|lC=4|gId=x"
                                                   : "cT=eT|lC=4|gId=x|nId=0");
        // 12345 differs from the controller's 77 on purpose: the id that is sent must come from
        // the controller, not from the command.
        cmd.set("gId", c.recordId == -1 ? -1 : 12345);
        // Without lC and nId only cT and gId are left, which keeps the expected texts short.
        cmd.remove("lC");
        cmd.remove("nId");
        e.processCommand(cmd);
        ASSERT_FALSE(server.sent.empty());
        EXPECT_EQ(server.sent.back().first, c.sentText);
        EXPECT_EQ(server.sent.back().second, c.sentId);
        EXPECT_EQ(m.list, before + (c.recorded ? c.recorded : ""));
        // The server is local to this pass of the loop, so the controller must let go of it before
        // the pass ends.
        m.serverClient = nullptr;
        m.endGame();
    }
}

TEST_F(CommandQueueTest, PlayerTextIsEscapedInTheLog) {
    auto spec = duel("0,1");
    // The name holds angle brackets, an ampersand and both kinds of quote, so each escape is
    // tried, while the log's own font and bold tags must stay as they are.
    spec.players[0].name = "<i>Al&'\"</i>";
    std::vector<std::string> list = {Utils::objectToString(startRecord(spec)), "cT=sT", "cT=sP|playerId=0"};
    std::string error;
    ASSERT_TRUE(makeMain().runCommandList(wrap(list), error)) << error;
    const auto entries = logEntries();
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[1], "<font color='#990000'><b>&lt;i&gt;Al&amp;&#39;&quot;&lt;/i&gt;'s </b></font> turn has started<br>");
    for (const auto& entry : entries) EXPECT_EQ(entry.find("<i>"), std::string::npos) << entry;
}

TEST_F(CommandQueueTest, ReleaseReleasesEachUnitOnce) {
    auto& e = liveDuel();
    ASSERT_EQ(e.unitsInPlay.size(), 6u);
    main->endGame();
    // One release for each of the six units: fewer would mean a unit was left behind, more that
    // one was released twice.
    EXPECT_EQ(ScriptedUnit::releases(), 6);
}

class EngineDefaultsTest : public EngineTest {};

TEST_F(EngineDefaultsTest, WithoutAMainControllerTheQueriesGiveTheirDefaults) {
    auto e = VX_Engine::create(nullptr, startRecord(duel("1,0")));
    e->spName = "Solo";
    EXPECT_TRUE(e->useAnimations());
    EXPECT_FALSE(e->runningCommandList());
    EXPECT_TRUE(e->isGameHost());
    // The host's name falls back to a fixed word, while myName returns the spName set above.
    EXPECT_EQ(e->gameHostName(), "Player");
    EXPECT_EQ(e->myName(), "Solo");
    EXPECT_EQ(e->gameStatus(), 0);
    EXPECT_EQ(e->gameRecordId(), -1);
    EXPECT_FALSE(e->requireTargetConfirmation());
    EXPECT_FALSE(e->showActionWarnings());
    EXPECT_FALSE(e->actionCostConfirmation());
    EXPECT_FALSE(e->playMusic());
    EXPECT_TRUE(e->showUnitTeamMarkers());
    EXPECT_FALSE(e->isSpectator());
    EXPECT_FALSE(e->hasActivePrompt());
    e->showPrompt(VX_PromptRequest{});  // nothing to show it on: no effect
    EXPECT_TRUE(e->isClockSynced);
    e->onAddedToStage();
    EXPECT_TRUE(e->gameStarted);
    // Without a controller a command goes straight into the engine's own queue.
    e->sendEndTurnCommand();
    EXPECT_EQ(e->turnIndex(), 1);
    // No controller owns this engine, so the test destructs it itself, which also clears the
    // static VXEngine pointer.
    e->destruct();
    EXPECT_EQ(VX_Engine::VXEngine, nullptr);
}

TEST_F(EngineDefaultsTest, DiceAndEventsFollowTheCodeOnlyInLiveMultiplayer) {
    struct Case {
        bool connected;
        int code;
        bool settingDice, settingEvents;
        bool dice, events;
    };
    // Connected, code 0 hides both even with both settings on; 1 shows both, 2 the dice alone and
    // 3 the events alone, with both settings off. Offline the settings decide: in the last row
    // code 1 would show both, yet the dice stay hidden.
    const Case cases[] = {
        {true, 0, true, true, false, false},  {true, 1, false, false, true, true},
        {true, 2, false, false, true, false}, {true, 3, false, false, false, true},
        {false, 0, true, false, true, false}, {false, 1, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "connected " << c.connected << " code " << c.code);
        CapturingServer server;
        auto& m = makeMain("Bob");
        if (c.connected) m.serverClient = &server;
        m.settings["showDice"] = c.settingDice;
        m.settings["showEvents"] = c.settingEvents;
        auto spec = duel();
        spec.dice = c.code;
        m.addToCommandQue(Utils::objectToString(startRecord(spec)));
        EXPECT_EQ(engine().showDice(), c.dice);
        EXPECT_EQ(engine().showEvents(), c.events);
        m.endGame();
        m.serverClient = nullptr;
    }
}

TEST_F(EngineDefaultsTest, GameDurationStopsAtTheEnd) {
    auto& m = makeMain("Bob");
    m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
    advance(65400);
    EXPECT_EQ(engine().gameDuration(), 65);
    engine().players[0]->surrender();
    // If the clock still ran after the surrender, these 30000 milliseconds would bring the
    // duration to 95 seconds.
    advance(30000);
    EXPECT_EQ(engine().gameDuration(), 65);
    (void)m;
}

TEST_F(CommandQueueTest, LeavingFromInsideAHandlerReleasesTheBattleSafely) {
    auto& e = liveDuel();
    action(0).effect = [&](auto&, auto&, auto&) {
        main->endGame();  // a "Leave Game" reached from inside the running command
    };
    // The call has to return through an engine that its own handler has just ended, so coming back
    // without a crash is part of the test.
    e.addToCommandQue(Utils::stringToObject(uA(4, 0)));
    // The checks go through the controller and the static pointer, since e must not be used once
    // the battle is released.
    EXPECT_EQ(main->engine, nullptr);
    EXPECT_EQ(VX_Engine::VXEngine, nullptr);
}

TEST_F(CommandQueueTest, AStartCommandWithMorePlayersThanStartPositionsKeepsTheFirstEight) {
    BattleSpec spec;
    // The values taken modulo 8 wrap, so P8 and P9 repeat those of P0 and P1.
    for (int i = 0; i < 10; ++i) spec.players.emplace_back("P" + std::to_string(i), i % 8, i, i % 8);
    std::string error;
    ASSERT_TRUE(makeMain().runCommandList(wrap({Utils::objectToString(startRecord(spec))}), error)) << error;
    EXPECT_EQ(engine().players.size(), 8u);
    EXPECT_EQ(engine().turnOrder.size(), 8u);
    // The two players left out must not leave empty slots in the turn order.
    for (const auto& p : engine().turnOrder) EXPECT_NE(p, nullptr);
}

namespace {

// The rules' handlers and the command table shared with the server name the same battle commands.
TEST(CommandHandlers, NameExactlyTheBattleTypesOfTheCommandTable) {
    std::set<std::string> fromTable;
    // Table codes gain the suffix "Command" to match the handlers' names, so a code eT is compared
    // as "eTCommand".
    for (const platform::CommandType& type : platform::commandTypes())
        if (type.battle) fromTable.insert(std::string(type.code) + "Command");
    const auto names = VX_CommandQueFunctions::handlerNames();
    // Comparing sets catches a name absent on either side and ignores order.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), fromTable);
}

}  // namespace

/*
 * Follows the turn cycle through its exceptional paths, some on one client and some on several
 * joined by a loopback room. live queues the start record and lets frames run, so the engine
 * issues follow-up commands itself; replayed runs a finished list in one call and reports an error
 * as a test failure. Both hand back the engine, and the tests then act on it and read the command
 * list, prompts or log.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "BattleFixture.hpp"
#include "LoopbackRoom.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Stun.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

using namespace vxtest;

namespace {

// The turn cycle's rarer roads: a turn nobody can act in, the turn passed on by an
// elimination, the elimination prompts, resurrection and the end-of-game record.
class TurnCycleRoadsTest : public EngineTest {
protected:
    VX_Engine& live(const BattleSpec& spec, const std::string& me) {
        auto& m = makeMain(me);
        m.addToCommandQue(Utils::objectToString(startRecord(spec)));
        tick(5);
        return engine();
    }
    VX_Engine& replayed(const BattleSpec& spec, const std::vector<std::string>& commands, const std::string& me) {
        std::vector<std::string> list = {Utils::objectToString(startRecord(spec))};
        list.insert(list.end(), commands.begin(), commands.end());
        std::string error;
        EXPECT_TRUE(makeMain(me).runCommandList(wrap(list), error)) << error;
        return engine();
    }
    // With teamOption 0 the three stand alone; with 1 Alice and Bob share team 0 against Carol.
    // The ids become 31, 32 and 33, which lets a test recognise an account in a command.
    static BattleSpec three(int teamOption = 0) {
        BattleSpec spec;
        spec.players = {PlayerSpec("Alice", 0, 0, 0), PlayerSpec("Bob", 1, teamOption ? 0 : 1, 1),
                        PlayerSpec("Carol", 2, teamOption ? 1 : 2, 2)};
        spec.rTO = "0,1,2";
        spec.teamOption = teamOption;
        for (std::size_t i = 0; i < spec.players.size(); ++i) spec.players[i].vxId = 31 + static_cast<int>(i);
        return spec;
    }
    // Alice alone is human: hers is the local player of the client.
    static BattleSpec withComputers(BattleSpec spec) {
        for (std::size_t i = 1; i < spec.players.size(); ++i) spec.players[i].bot = true;
        return spec;
    }
    static bool logHas(const VX_Engine& e, const std::string& line) {
        const auto& l = e.log->gameLogEntries;
        return std::find(l.begin(), l.end(), line) != l.end();
    }
};

TEST_F(TurnCycleRoadsTest, ATurnInWhichEveryUnitIsStunnedIsPassedOnAtOnce) {
    auto spec = duel("1,0");
    spec.players[0].mage = false;  // a Wizard: a Fighter Mage cannot be stunned
    spec.players[0].extra = ";vxCId:4;vxHId:101";
    auto& e = live(spec, "Bob");
    ASSERT_EQ(e.playerTakingTurn()->playerName, "Bob");
    // Done while Bob is on turn, so the stun is in force before Alice's turn begins.
    for (auto& u : e.players[0]->units)
        if (auto unit = std::dynamic_pointer_cast<VX_Unit>(u)) std::make_shared<VX_Stun>()->stun(*unit);
    ASSERT_TRUE(e.players[0]->unitsAllStunned());
    main->addToCommandQue("cT=eT");
    tick(200);
    EXPECT_TRUE(logHas(e, "<font color='#990000'><b>Alice's </b></font> turn will be passed to next player because "
                          "all of their units are stunned.<br>"));
    EXPECT_EQ(e.playerTakingTurn()->playerName, "Bob");
    EXPECT_TRUE(e.players[1]->hasStartedTurn);
    // Alice's turn began and ended in the list, without a command of hers.
    const auto aliceStart = main->list.find("<c>cT=sT", main->list.find("<c>cT=eT"));
    // A failed inner search yields npos, and searching from npos yields npos too, so this
    // assertion covers both a missing end of Bob's turn and a missing start of Alice's.
    ASSERT_NE(aliceStart, std::string::npos);
    EXPECT_NE(main->list.find("<c>cT=eT", aliceStart), std::string::npos);
}

TEST_F(TurnCycleRoadsTest, ThePlayerTakingTheTurnFallsAndTheHostNamesTheNextTurnFirst) {
    LoopbackRoom room;
    auto& alice = room.join("Alice", true);
    auto& bob = room.join("Bob", false);
    auto& carol = room.join("Carol", false);
    const std::string sg = Utils::objectToString(startRecord(three()));
    // The start record is sent to the room and also queued on Alice's own client, so that the
    // three play the same battle.
    alice.sendCmd(sg, -1);
    alice.main.addToCommandQue(sg);
    room.flush();
    auto& host = *alice.main.engine;
    ASSERT_EQ(host.playerTakingTurn()->playerName, "Alice");
    // Emptied so that the indexes below count from the surrender.
    room.sent.clear();
    host.players[0]->surrender();
    room.flush();
    ASSERT_GE(room.sent.size(), 3u);
    // rfind with position 0 can match at the beginning alone, which makes it a starts-with test.
    EXPECT_EQ(room.sent[0].rfind("cT=sP", 0), 0u) << room.sent[0];
    // "uWT" names Bob's account before his turn starts.
    EXPECT_EQ(room.sent[1].rfind("cT=uWT", 0), 0u) << room.sent[1];
    EXPECT_NE(room.sent[1].find("nId=32"), std::string::npos) << room.sent[1];
    EXPECT_EQ(room.sent[2].rfind("cT=sT", 0), 0u) << room.sent[2];
    // The two guests have to arrive at the same turn owner as the host.
    for (auto* m : {&alice, &bob, &carol}) {
        EXPECT_EQ(m->main.engine->playerTakingTurn()->playerName, "Bob") << m->name();
        EXPECT_TRUE(m->main.engine->players[0]->isEliminated());
    }
}

TEST_F(TurnCycleRoadsTest, TheEliminationPromptSaysWhetherTheTeamFightsOn) {
    struct Case {
        int teamOption;
        const char* text;
    };
    const Case cases[] = {
        {1,
         "All of your heroes have fallen, so you may no longer participate in the battle. Fear not! There is still "
         "hope of victory if your team succeeds."},
        {0,
         "All of your heroes have fallen, so you may no longer participate in the game. You may exit the game or "
         "stay to watch the remainder of the battle."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.teamOption);
        // Player 0 is Alice, the local player. Her fall leaves two sides standing in both cases:
        // Bob, with or without her as a team mate, against Carol. The battle therefore goes on, as
        // the next assertion requires.
        auto& e = replayed(withComputers(three(c.teamOption)), {"cT=sP|playerId=0"}, "Alice");
        ASSERT_FALSE(e.gameOver);
        ASSERT_FALSE(main->prompts.empty());
        const auto& prompt = main->prompts.back();
        EXPECT_EQ(prompt.className, "VX_OkOrCancelPrompt");
        EXPECT_EQ(prompt.title, "You Were Eliminated!");
        EXPECT_EQ(prompt.text, c.text);
        EXPECT_EQ(prompt.okLabel, "Stay");
        EXPECT_EQ(prompt.cancelLabel, "Exit");
        EXPECT_FALSE(main->surrenderEnabled);
    }
    // Another player's elimination shows this client nothing.
    auto& e = replayed(withComputers(three()), {"cT=sP|playerId=2"}, "Alice");
    EXPECT_TRUE(e.players[2]->isEliminated());
    // Empty although the cases above showed prompts, so replayed has to start from a fresh client.
    EXPECT_TRUE(main->prompts.empty());
}

TEST_F(TurnCycleRoadsTest, AResurrectedPlayerIsBackInTheBattleWithItsResultKept) {
    auto& e = replayed(three(), {"cT=sP|playerId=2"}, "Alice");
    auto& carol = *e.players[2];
    ASSERT_TRUE(carol.isEliminated());
    ASSERT_EQ(carol.gameResult, 0);
    // The fall is undone on the player and on its badge, but the result of 0 it brought stays.
    carol.ressurectPlayer();
    EXPECT_FALSE(carol.isEliminated());
    EXPECT_FALSE(carol.playerBadge.eliminated);
    EXPECT_EQ(carol.gameResult, 0);
    // nameTag leaves its bold and font tags open, so the text after it closes them.
    EXPECT_EQ(e.log->gameLogEntries.back(), carol.nameTag() + " </b></font> has been resurrected!<br>");
}

TEST_F(TurnCycleRoadsTest, OnlyAClientThatStaysRecordsThatItSawTheStatistics) {
    LoopbackRoom room;
    auto& alice = room.join("Alice", true);
    auto& bob = room.join("Bob", false);
    auto spec = duel("0,1");
    spec.players[0].vxId = 41;
    spec.players[1].vxId = 42;
    const std::string sg = Utils::objectToString(startRecord(spec));
    alice.sendCmd(sg, -1);
    alice.main.addToCommandQue(sg);
    room.flush();
    // Set before the surrender, since the flush below carries the end of the game to Bob's client.
    bob.main.engine->isLeaving = true;  // Bob is on his way out of the room
    alice.main.engine->players[0]->surrender();
    room.flush();
    // Both games have to be over, or Bob's absence from the variable would prove nothing.
    ASSERT_TRUE(alice.main.engine->gameOver);
    ASSERT_TRUE(bob.main.engine->gameOver);
    EXPECT_EQ(room.variables["statsRecorded"], "Alice");
}

}  // namespace

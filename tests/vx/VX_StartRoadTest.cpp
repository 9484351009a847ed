/*
 * Plays a scripted two-player duel through the command list and through the live queue, and pins
 * the log, deck, results and statistics. The first two tests share five commands: one checks the
 * state they leave, the other feeds the recorded list to a second client and expects an equal log
 * and digest. The last test queues just the start record and then acts on the engine directly, so
 * the start of turn has to come from the client itself.
 */
#include <gtest/gtest.h>

#include "BattleFixture.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_StateDump.hpp"

using namespace vxtest;

namespace {

// The start road: a duel, the second record's player first, start turn, end turn,
// start turn, surrender.
std::vector<std::string> startRoadList() {
    return {Utils::objectToString(startRecord(duel("1,0"))),
            cmd({{"cT", "sT"}, {"lC", "1"}, {"gId", "-1"}}),
            cmd({{"cT", "eT"}, {"lC", "2"}, {"gId", "-1"}, {"nId", "0"}}),
            cmd({{"cT", "sT"}, {"lC", "3"}, {"gId", "-1"}}),
            cmd({{"cT", "sP"}, {"lC", "4"}, {"gId", "-1"}, {"playerId", "0"}})};
}

// Both tags stay open because log lines close them in different places: turn lines close both
// after the possessive, unit lines close the bold first and the font after the link.
const char* kAlice = "<font color='#990000'><b>Alice";
const char* kBob = "<font color='#009900'><b>Bob";

}  // namespace

class StartRoadTest : public EngineTest {};

TEST_F(StartRoadTest, CommandListPlaysTheDuelToItsWinner) {
    auto& m = makeMain("Bob");
    std::string error;
    ASSERT_TRUE(m.runCommandList(wrap(startRoadList()), error)) << error;
    auto& e = engine();
    const std::string A = kAlice, B = kBob;
    // Alice surrenders during her own turn, so her three units leave and her turn ends before the
    // winner is named. No new turn starts, because one side is left.
    const std::vector<std::string> expected = {
        "<b>Game Started</b><br>",
        B + "'s </b></font> turn has started<br>",
        B + "'s </b></font> turn has ended<br>",
        A + "'s </b></font> turn has started<br>",
        A + " </b></font> has surrendered.<br>",
        A + " </b></font> has been eliminated!<br>",
        A + "'s </b><u><a href='event:u1'>Fighter Mage</a></u></font> has been removed from play<br>",
        A + "'s </b><u><a href='event:u2'>Barbarian</a></u></font> has been removed from play<br>",
        A + "'s </b><u><a href='event:u3'>Paladin</a></u></font> has been removed from play<br>",
        A + "'s </b></font> turn has ended<br>",
        "<font color='#009900'><b>Bob</b></font> is the winner. What would you like to do next?<br>",
        "<b>Game Over</b><br>",
    };
    EXPECT_EQ(logEntries(), expected);

    ASSERT_EQ(e.players.size(), 2u);
    auto& alice = *e.players[0];
    auto& bob = *e.players[1];
    EXPECT_EQ(e.turnOrder[0].get(), &bob);  // rTO 1,0: the second record moves first
    EXPECT_EQ(bob.handIndexes(), (std::vector<int>{42, 41, 40, 39, 38, 37, 36}));
    EXPECT_TRUE(alice.handIndexes().empty());
    EXPECT_TRUE(alice.manaCards().empty());
    EXPECT_TRUE(bob.manaCards().empty());
    // Bob's unspent mana went to the bottom (hand full), then Alice's hand and mana.
    const std::vector<int> bottom = {32, 31, 30, 43, 44, 45, 46, 47, 48, 49, 35, 34, 33, 0};
    std::vector<int> pile;
    // The front of the pile is the bottom of the deck: 29, next after the drawn 30, waits at the
    // back. 50 cards less the 7 in Bob's hand leave 43.
    for (const auto& c : e.spellDeck()->pile()) pile.push_back(c->deckIndex());
    ASSERT_EQ(pile.size(), 43u);
    EXPECT_EQ(std::vector<int>(pile.begin(), pile.begin() + 14), bottom);
    EXPECT_EQ(pile.back(), 29);
    EXPECT_TRUE(e.spellDeck()->isInSync());
    EXPECT_TRUE(e.gameOver);
    EXPECT_EQ(bob.gameResult, 1);
    EXPECT_EQ(alice.gameResult, 0);
    EXPECT_EQ(bob.teamFinishingPlace, 1);
    EXPECT_EQ(alice.teamFinishingPlace, 2);
    // Entries follow the records: Alice's side finished second, Bob's first.
    EXPECT_EQ(e.teamFinishingPlaces, (std::vector<int>{2, 1}));
    EXPECT_EQ(e.gameType, "duel");
    EXPECT_FALSE(m.runningCommandList());
    ASSERT_FALSE(m.prompts.empty());
    EXPECT_EQ(m.prompts.back().title, "Victory!");  // Bob is this client's player
    ASSERT_EQ(m.prompts.back().choices.size(), 3u);
    EXPECT_EQ(m.prompts.back().choices[1].first, "Watch Replay");
}

TEST_F(StartRoadTest, RecordedListReplaysToTheSameLogAndDigest) {
    auto& m = makeMain("Bob");
    std::string error;
    ASSERT_TRUE(m.runCommandList(wrap(startRoadList()), error)) << error;
    const auto firstLog = logEntries();
    const auto firstDigest = VX_StateDump::digest(engine());
    const std::string recorded = m.list;
    EXPECT_EQ(recorded.find("lC="), std::string::npos);  // stripped before recording
    EXPECT_EQ(recorded.find("nId="), std::string::npos);
    EXPECT_EQ(engine().log->cmdIndex(), 5);

    // The recorded list goes in without wrap, because the client keeps it in list form already.
    // Equal digests show that the stripped fields do not affect the resulting state.
    VX_HeadlessMain again;
    ASSERT_TRUE(again.runCommandList(recorded, error)) << error;
    EXPECT_EQ(again.engine->log->gameLogEntries, firstLog);
    EXPECT_EQ(VX_StateDump::digest(*again.engine), firstDigest);
    EXPECT_EQ(again.list, recorded);
}

TEST_F(StartRoadTest, LiveBattleIssuesTheStartOfTurnFromItsController) {
    auto& m = makeMain("Bob");
    m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
    auto& e = engine();
    // Bob is this client's player and moves first: his "sT" was issued and ran.
    EXPECT_TRUE(e.players[1]->hasStartedTurn);
    EXPECT_EQ(e.players[1]->manaIndexes(), (std::vector<int>{35, 34, 33}));
    EXPECT_TRUE(e.endTurnButtonEnabled);
    EXPECT_EQ(m.stats["drops"], 1);  // a started single-player game counts as a drop until it ends
    // This takes effect at once: the checks below see the turn with Alice without a tick in
    // between.
    e.sendEndTurnCommand();
    EXPECT_FALSE(e.players[1]->hasStartedTurn);
    // Alice is not this client's player: nobody here sends her start of turn.
    EXPECT_FALSE(e.players[0]->hasStartedTurn);
    EXPECT_EQ(e.playerTakingTurn().get(), e.players[0].get());
    e.players[0]->surrender();
    // One frame past kPromptFrames, so that work waiting on that count has run before the results
    // are read.
    tick(VX_Engine::kPromptFrames + 1);
    EXPECT_TRUE(e.gameOver);
    EXPECT_EQ(m.stats["drops"], 0);
    EXPECT_EQ(m.stats["wins"], 1);
    EXPECT_EQ(logEntries().back(), "<b>Game Over</b><br>");
}

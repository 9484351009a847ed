/*
 * Pins the rules of turn order, elimination, finishing places, winners, valor and unspent mana on
 * single clients fed with command lists. players turns names and team numbers into a battle,
 * runList plays it with the given commands, and the tests compare the resulting state or call
 * player methods to go on from there. Winner lines are read second to last in the log, because the
 * game-over line follows them.
 */
#include <gtest/gtest.h>

#include "BattleFixture.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_SpellHand.hpp"

using namespace vxtest;

class TurnCycleTest : public EngineTest {
protected:
    // Runs a list (start command first) on a client whose own player is `me`.
    VX_Engine& runList(const BattleSpec& spec, const std::vector<std::string>& commands, const std::string& me = "") {
        // The start record comes first because the later commands act on the players it sets up.
        std::vector<std::string> list = {Utils::objectToString(startRecord(spec))};
        list.insert(list.end(), commands.begin(), commands.end());
        std::string error;
        // A non-fatal check, since ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(makeMain(me).runCommandList(wrap(list), error)) << error;
        return engine();
    }
    static BattleSpec players(const std::vector<std::pair<std::string, int>>& nameTeam, int teamOption = 0) {
        BattleSpec spec;
        spec.teamOption = teamOption;
        int zone = 0;
        for (const auto& [name, team] : nameTeam) {
            // The last number runs one ahead of the zone and wraps at 8, so zone 7 gets 0.
            spec.players.emplace_back(name, zone, team, (zone + 1) % 8);
            ++zone;
        }
        return spec;
    }
    static std::vector<std::string> names(const std::vector<std::shared_ptr<VX_Player>>& list) {
        std::vector<std::string> out;
        for (const auto& p : list) out.push_back(p->playerName);
        return out;
    }
};

TEST_F(TurnCycleTest, TeamTurnOrderIsInterleaved) {
    struct Case {
        std::vector<std::pair<std::string, int>> records;
        std::string rTO;
        std::vector<std::string> order;
    };
    // The orders come in rounds of one player per team, teams in the sequence rTO first reaches
    // them. In the last row rTO gives A2, C1, A1, B1; A1 shares A2's team and waits, so B1 moves
    // before it.
    const Case cases[] = {
        {{{"A1", 0}, {"B1", 1}, {"A2", 0}, {"B2", 1}, {"A3", 0}}, "0,1,2,3,4", {"A1", "B1", "A2", "B2", "A3"}},
        {{{"A1", 0}, {"A2", 0}, {"B1", 1}}, "0,1,2", {"A1", "B1", "A2"}},
        {{{"A1", 0}, {"A2", 0}, {"B1", 1}, {"B2", 1}}, "0,1,2,3", {"A1", "B1", "A2", "B2"}},
        {{{"B1", 1}, {"A1", 0}, {"C1", 2}, {"A2", 0}}, "3,2,1,0", {"A2", "C1", "B1", "A1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rTO);
        auto spec = players(c.records, 1);
        spec.rTO = c.rTO;
        auto& e = runList(spec, {});
        EXPECT_EQ(names(e.turnOrder), c.order);
        EXPECT_EQ(e.gameType, "team");
    }
}

TEST_F(TurnCycleTest, ADuelIsADuelWhateverTheTeamOptionAndKeepsRecordIds) {
    auto spec = duel("1,0");
    spec.teamOption = 1;
    auto& e = runList(spec, {});
    EXPECT_EQ(e.gameType, "duel");
    EXPECT_EQ(names(e.turnOrder), (std::vector<std::string>{"Bob", "Alice"}));
    EXPECT_EQ(e.players[0]->playerId(), 0);
    EXPECT_EQ(e.players[1]->playerId(), 1);
    EXPECT_EQ(e.players[1]->team, 2);
    // Start position 1 of the layout: the thaumarch on slot 1, the guardians on 0 and 2.
    EXPECT_EQ(e.players[0]->thaumarch()->x, 1);
    EXPECT_EQ(e.players[0]->guardians[0]->x, 0);
    EXPECT_EQ(e.players[0]->guardians[1]->x, 12);
    EXPECT_EQ(e.players[1]->thaumarch()->y, 10);
    // Unit ids run on across the players: Alice's three take 1 to 3, so 4 is Bob's first.
    EXPECT_EQ(e.getUnitWithId(4)->owner.lock().get(), e.players[1].get());
}

TEST_F(TurnCycleTest, NextTurnIdSkipsGuestsAndTheEliminated) {
    struct Case {
        std::vector<std::int64_t> memberIds;  // in turn order
        std::vector<int> eliminated;
        int taking;
        std::int64_t next;
    };
    // The search starts after the player on turn and wraps round. In the first row it passes a
    // guest, whose id is 0, and the eliminated 7, and stops at 9; from index 3 it wraps to 12.
    // Without an id at the table the answer is 0, and {5, 0} comes back to the taker's own 5. In
    // the last row the single id belongs to an eliminated player and is still returned.
    const Case cases[] = {
        {{12, 0, 7, 9}, {2}, 0, 9}, {{12, 0, 7, 9}, {}, 0, 7},  {{12, 0, 7, 9}, {}, 3, 12},
        {{0, 0, 0}, {}, 0, 0},      {{5, 0}, {}, 0, 5},         {{0, 7}, {1}, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "taking " << c.taking);
        BattleSpec spec;
        for (std::size_t i = 0; i < c.memberIds.size(); ++i) {
            spec.players.emplace_back("P" + std::to_string(i), static_cast<int>(i), static_cast<int>(i),
                                      static_cast<int>(i));
            spec.players.back().vxId = c.memberIds[i];
        }
        std::vector<std::string> commands;
        for (int i = 0; i < c.taking; ++i) commands.push_back("cT=eT");
        auto& e = runList(spec, commands);
        // Eliminated directly after the list has run, so that no command passes the turn on first;
        // the assertion below confirms the index.
        for (int i : c.eliminated) e.turnOrder[static_cast<std::size_t>(i)]->eliminatePlayer();
        ASSERT_EQ(e.turnIndex(), c.taking);
        EXPECT_EQ(e.getNextTurnId(), c.next);
    }
}

TEST_F(TurnCycleTest, FinishingPlacesFollowTheOrderOfElimination) {
    // Places are given from the back: C falls first and is third, B falls next and is second, and
    // A is left with first place.
    auto& e = runList(players({{"A", 0}, {"B", 1}, {"C", 2}}), {"cT=sP|playerId=2", "cT=sP|playerId=1"});
    ASSERT_TRUE(e.gameOver);
    EXPECT_EQ(e.teamFinishingPlaces, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(e.players[0]->teamFinishingPlace, 1);
    EXPECT_EQ(e.players[1]->teamFinishingPlace, 2);
    EXPECT_EQ(e.players[2]->teamFinishingPlace, 3);
    EXPECT_EQ(e.players[0]->gameResult, 1);
    EXPECT_EQ(e.players[1]->gameResult, 0);
}

TEST_F(TurnCycleTest, TeamsArePlacedWhenTheirLastPlayerFalls) {
    // B1's surrender leaves B2 fighting, so their team has no place yet. B2's fall gives both of
    // them second place and ends the game.
    auto& e = runList(players({{"A1", 0}, {"B1", 1}, {"A2", 0}, {"B2", 1}}, 1),
                      {"cT=sP|playerId=1", "cT=sP|playerId=3"});
    ASSERT_TRUE(e.gameOver);
    EXPECT_EQ(e.teamFinishingPlaces, (std::vector<int>{1, 2}));
    for (int i : {0, 2}) {
        EXPECT_EQ(e.players[static_cast<std::size_t>(i)]->gameResult, 1);
        EXPECT_EQ(e.players[static_cast<std::size_t>(i)]->teamFinishingPlace, 1);
    }
    for (int i : {1, 3}) EXPECT_EQ(e.players[static_cast<std::size_t>(i)]->teamFinishingPlace, 2);
    EXPECT_EQ(e.log->gameLogEntries[e.log->gameLogEntries.size() - 2],
              "<font color='#009900'><b>A1</b></font> and <font color='#FF8000'><b>A2</b></font> are the winners. "
              "What would you like to do next?<br>");
}

TEST_F(TurnCycleTest, ThreeWinnersAreListedWithCommasAndAnd) {
    auto& e = runList(players({{"A", 0}, {"B", 0}, {"C", 0}, {"D", 1}}, 1), {"cT=sP|playerId=3"});
    ASSERT_TRUE(e.gameOver);
    EXPECT_EQ(e.log->gameLogEntries[e.log->gameLogEntries.size() - 2],
              "<font color='#009900'><b>A</b></font>, <font color='#9933CC'><b>B</b></font> and "
              "<font color='#FF8000'><b>C</b></font> are the winners. What would you like to do next?<br>");
}

TEST_F(TurnCycleTest, WithoutAnObjectiveNobodyWins) {
    auto spec = players({{"A", 0}, {"B", 1}, {"C", 2}});
    spec.objective = 0;
    auto& e = runList(spec, {"cT=sP|playerId=2"});
    EXPECT_FALSE(e.gameOver);
}

TEST_F(TurnCycleTest, EverybodyFallingEndsTheGameWithoutWinners) {
    struct Case {
        std::vector<std::pair<std::string, int>> records;
        const char* title;
    };
    const Case cases[] = {{{{"A", 0}, {"B", 1}}, "Obliteration!"}, {{{"Solo", 0}}, "Massacre!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto spec = players(c.records);
        auto& e = runList(spec, {});
        // Every player falls inside one command.
        for (auto& p : e.players) p->eliminatePlayer();
        // The players are already down when this step runs, so no one is left to win. With two
        // players, a single fall in an earlier command would have made the other the winner.
        e.processNextCommand();
        ASSERT_TRUE(e.gameOver);
        // The prompt comes after a delay counted in frames, so it is read one frame past
        // kPromptFrames.
        tick(VX_Engine::kPromptFrames + 1);
        ASSERT_FALSE(main->prompts.empty());
        for (auto& p : e.players) {
            EXPECT_EQ(p->gameResult, 0);
            EXPECT_EQ(p->teamFinishingPlace, 0);
        }
        EXPECT_EQ(main->prompts.back().title, c.title);
        EXPECT_EQ(e.log->gameLogEntries[e.log->gameLogEntries.size() - 2], "Everyone Dies!  No one wins.<br>");
    }
}

TEST_F(TurnCycleTest, APracticeGameHasNoWinnerAndNoSurrender) {
    auto& e = runList(players({{"Solo", 0}}), {"cT=sT", "cT=eT", "cT=sT"});
    EXPECT_TRUE(e.isPracticeGame);
    EXPECT_FALSE(e.gameOver);
    EXPECT_FALSE(main->surrenderEnabled);
    EXPECT_EQ(e.turnIndex(), 0);
}

TEST_F(TurnCycleTest, EliminatedPlayersAreSkippedWhenTheTurnPasses) {
    auto& e = runList(players({{"A", 0}, {"B", 1}, {"C", 2}}), {"cT=sT", "cT=sP|playerId=1", "cT=eT"});
    EXPECT_EQ(e.playerTakingTurn()->playerName, "C");
    // B's turn effects are cleared although B was passed over and never had a turn.
    EXPECT_TRUE(e.players[1]->turnEffectsCleared);
}

TEST_F(TurnCycleTest, ValorForAttacksIsCappedAndExtraEnemiesPayMore) {
    auto& e = runList(players({{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}, {"E", 0}}), {"cT=sT"});
    auto& a = *e.players[0];
    auto unitOf = [&](int player) { return e.players[static_cast<std::size_t>(player)]->units[0]; };
    struct Step {
        int targetPlayer;
        int valorAfter;
        const char* logged;  // the last line written, after the name tag
    };
    // Rows build on each other, since valor adds up within the round. The third attack earns the
    // last of the 3 capped points and 2 for a second enemy, 2 + 1 + 2 = 5, and the bonus is the
    // last line logged. Repeating that target adds nothing, and a third enemy adds its 2 alone,
    // giving 7.
    const Step steps[] = {
        {1, 1, "</b></font> earns 1 of 3 possible Valor for attacking enemy units this round<br>"},
        {1, 2, "</b></font> earns 2 of 3 possible Valor for attacking enemy units this round<br>"},
        {2, 5, "</b></font> earns 2 Valor for attacking two enemy players this round<br>"},
        {2, 5, nullptr},
        {3, 7, "</b></font> earns 2 Valor for attacking three enemy players this round<br>"},
        {4, 7, nullptr},  // own team: nothing
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.targetPlayer);
        // Comparing the entry count catches a line written in a step that should stay silent.
        const auto before = e.log->numGameLogEntries;
        a.attackedUnit(unitOf(s.targetPlayer));
        EXPECT_EQ(a.valor, s.valorAfter);
        if (s.logged) {
            EXPECT_EQ(e.log->gameLogEntries.back(), a.nameTag() + s.logged);
        } else {
            EXPECT_EQ(e.log->numGameLogEntries, before);
        }
    }
    // Being attacked by a second and a third distinct enemy earns 4 each.
    auto& d = *e.players[3];
    // A struck D in the loop above, but a first attacker earns D nothing.
    EXPECT_EQ(d.valor, 0);
    e.players[1]->attackedUnit(unitOf(3));
    EXPECT_EQ(d.valor, 4);
    EXPECT_EQ(e.log->gameLogEntries.back(), d.nameTag() + "</b></font> earns 4 Valor for being attacked by two enemy players this round<br>");
    e.players[2]->attackedUnit(unitOf(3));
    EXPECT_EQ(d.valor, 8);
}

TEST_F(TurnCycleTest, UnspentManaFillsTheHandToSevenAndTheRestGoesToTheBottom) {
    // Alice holds 49..43, draws 35, 34, 33 and discards two cards of her hand.
    auto& e = runList(duel("0,1"), {"cT=sT", "cT=dS|i=49", "cT=dS|i=48", "cT=eT"});
    auto& alice = *e.players[0];
    // Five cards remain after the discards. Unspent mana is taken from its end: 33 and 34 fill the
    // hand to seven, and 35 finds no room and goes to the bottom.
    EXPECT_EQ(alice.handIndexes(), (std::vector<int>{47, 46, 45, 44, 43, 33, 34}));
    EXPECT_EQ(e.spellDeck()->pile().front()->deckIndex(), 35);
    // The front is the bottom: 35 went under last, beneath 48, the later of the two discards.
    EXPECT_EQ(e.spellDeck()->pile()[1]->deckIndex(), 48);
    EXPECT_TRUE(e.spellDeck()->isInSync());
    // Index 2 is the first discard, after the lines for the game start and Alice's turn; it does
    // not name the card.
    EXPECT_EQ(e.log->gameLogEntries[2], "<font color='#990000'><b>Alice</b></font> discards a spell<br>");
}

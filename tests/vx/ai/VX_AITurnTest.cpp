/*
 * Runs whole turns of the computer player against a fake host and checks what comes out. The
 * fixture places one unit beside one enemy; a test scripts actions or cards, calls takeTurn, and
 * lets host.tick pass the frames that the turn waits for. The turn answers through the host, as
 * command strings such as "uA Attack Ogre" or "eT" and as thought lines, and most assertions read
 * those two lists. A host that is ticked has to be pointed at its turn first, through host.turn. A
 * few tests skip the frames and call a planning step such as prepareTurnData directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AITurnFakes.hpp"
#include "core/NumberText.hpp"
#include "platform/core/Random.hpp"
#include "vx/ai/VX_AITurn.hpp"
#include "vx/ai/VX_PositionEval.hpp"
#include "vx/support/BoardFixtures.hpp"

namespace {

// One computer unit beside one enemy, on an open board.
struct TurnTest : ::testing::Test {
    std::shared_ptr<VX_Grid> grid = boardWithWalls({});
    FakeTurnHost host;
    // The turn is built from host, so host has to be declared above it: members are initialised in
    // the order of their declaration.
    VX_AITurn turn{host};
    FakeAIUnit me, foe;
    // Owns what attack() and card() make, while units and hosts hold plain pointers to the same
    // objects. Because each object sits behind its own unique_ptr, the references handed out stay
    // valid when the vector grows.
    std::vector<std::unique_ptr<ScriptedAction>> actions;

    void SetUp() override {
        // A fixed seed makes any random choice come out the same on each run.
        platform::Random::setSeed(7);
        host.grid = grid;
        host.turn = &turn;
        me.name = "Knight";
        me.on = grid->getSpace(4, 4);
        me.sameSide = {&me};
        foe.name = "Ogre";
        foe.teamNo = 2;
        foe.on = grid->getSpace(5, 4);
        foe.sameSide = {&foe};
        host.own = {&me};
        host.enemies = {&foe};
    }
    // An attack on the foe from the unit's square, spent once used.
    ScriptedAction& attack(const std::string& name, int group = 14) {
        auto a = std::make_unique<ScriptedAction>();
        a->name = name;
        a->user = &me;
        a->group = group;
        a->threatening = true;
        a->damage = 1;
        // An action of cost -1 is used without a payment, so its command has no "paying" part.
        a->costValue = -1;
        // The reach is stored under the square where the unit stands at this moment. A test that
        // moves the unit or the foe afterwards has to set reaches again, as the move and charge
        // test does.
        a->reaches[me.on] = {VX_AITarget::of(&foe)};
        // The plain pointer is taken here because the next line empties a.
        me.actions.push_back(a.get());
        actions.push_back(std::move(a));
        return *actions.back();
    }
    // Builds a deck card of cost 1 but puts it nowhere. The caller adds it to me.actions,
    // host.hand or host.mana, and a card left out of the hand is itself a case under test.
    ScriptedAction& card(const std::string& name, int group) {
        auto a = std::make_unique<ScriptedAction>();
        a->name = name;
        a->user = &me;
        a->group = group;
        a->deckCard = true;
        a->costKind = "Mana";
        a->costValue = 1;
        a->hand = 1;  // the card itself
        actions.push_back(std::move(a));
        return *actions.back();
    }
    void spendOnUse() {
        // A filled reasonWithCost keeps an action out of the category lists, so the planning that
        // follows a use does not pick the same attack again. The cast is needed because the hook
        // receives the base type, and it passes over fakes that have no such field.
        host.onUse = [](VX_AIAction& a, const std::vector<VX_AITarget>&) {
            if (auto* s = dynamic_cast<ScriptedAction*>(&a)) s->reasonWithCost = "used";
        };
    }
};

}  // namespace

TEST_F(TurnTest, PacingGivesTwentyFramesBeforeTheFirstCommandAndAfterEachAction) {
    attack("Attack");
    attack("Strike");
    spendOnUse();
    turn.beginTurn();
    turn.takeTurn();
    // Stops one frame short of the delay: with the twenty frames of the test's name, 19 ticks must
    // bring no command.
    host.tick(VX_AITurn::DELAY_FRAMES - 1);
    EXPECT_TRUE(host.commands.empty());
    // Two attacks and the end of turn need three delays, so four more leave one to spare.
    host.tick(VX_AITurn::DELAY_FRAMES * 4);
    // The two attacks are equal in every key, so either may go first.
    ASSERT_EQ(host.commands.size(), 3u);
    EXPECT_EQ(host.commands[0].substr(0, 3), "uA ");
    EXPECT_EQ(host.commands[1].substr(0, 3), "uA ");
    // Two different commands show that each attack was used once, not one of them twice.
    EXPECT_NE(host.commands[0], host.commands[1]);
    EXPECT_EQ(host.commands[2], "eT");
    EXPECT_GE(host.commandFrames[0], VX_AITurn::DELAY_FRAMES);
    // commandFrames runs parallel to commands. The difference of two entries is the wait between
    // them, which may be longer than the delay but not shorter.
    EXPECT_GE(host.commandFrames[1] - host.commandFrames[0], VX_AITurn::DELAY_FRAMES);
    EXPECT_GE(host.commandFrames[2] - host.commandFrames[1], VX_AITurn::DELAY_FRAMES);
    EXPECT_EQ(host.thoughts.front(), "<font color='#FFFFFF'><b>START Bot's TURN</b></font>");
    EXPECT_EQ(host.thoughts.back(), "<font color='#FFFFFF'><b>END Bot's TURN</b></font>");
    EXPECT_EQ(turn.queuedSteps(), 0u);
}

TEST_F(TurnTest, APlayerWithNothingUsableGoesThroughEveryPhaseToTheEndOfTurn) {
    turn.takeTurn();
    // One delay is enough here: with no action to use, the planning runs through all the phases in
    // a single step and ends the turn.
    host.tick(VX_AITurn::DELAY_FRAMES + 1);
    EXPECT_EQ(host.commands, std::vector<std::string>{"eT"});
    // The summoning phase is listed twice because it is tried again after the scrying, when new
    // cards could allow it.
    const std::vector<std::string> phases = {"### START AI THOUGHT PROCESS ###",
                                             "--ENERGIZE--",
                                             "--HEAL UNITS--",
                                             "--SUMMON CREATURES--",
                                             "--SCRY FOR CARDS--",
                                             "--SUMMON CREATURES--",
                                             "--CLEANSE--",
                                             "--DETERMINE ENGAGEMENT STRATEGY--",
                                             "--SUPPORT AND PROTECT--",
                                             "--SUPPORT AND ADVANCE--",
                                             "--DISCARD FOR BETTER CARDS--",
                                             "##END AI THOUGHT PROCESS##"};
    // The index of the phase awaited next. It advances on a match alone, so other thoughts may
    // stand between the phases, but a phase that is absent or out of order leaves it short of the
    // end. The second summoning line can match only after the scrying line has.
    std::size_t at = 0;
    for (const auto& line : host.thoughts)
        if (at < phases.size() && line == phases[at]) ++at;
    EXPECT_EQ(at, phases.size()) << "missing from " << phases[std::min(at, phases.size() - 1)];
    EXPECT_TRUE(
        host.thought("No allies need healing, lower priority of healing spells for discarding purposes."));
    EXPECT_TRUE(host.thought("Still no summon actions available, moving on..."));
    // The thought about healing has an effect that lasts into the discard phase: the modifier for
    // healing cards is shifted.
    EXPECT_EQ(turn.discardMods.healingDiscardMod, VX_AICards::HEALING_DISCARD_SHIFT);
    EXPECT_EQ(host.phase, "end");
}

TEST_F(TurnTest, PausingDuringTheDelayKeepsTheNextStepUntilResumed) {
    attack("Attack");
    spendOnUse();
    turn.takeTurn();
    // Five frames are less than the delay, so the pause falls while the first step is still
    // waiting.
    host.tick(5);
    host.paused = true;
    // The delay runs out several times over during the pause. The step has to stay in the queue
    // instead of running or being dropped.
    host.tick(VX_AITurn::DELAY_FRAMES * 3);
    EXPECT_TRUE(host.commands.empty());
    EXPECT_TRUE(turn.commandQueIsPaused);
    EXPECT_EQ(turn.queuedSteps(), 1u);  // the planning start
    host.paused = false;
    // The host's paused flag and the turn's commandQueIsPaused are separate states. The host's is
    // cleared first, and then the turn is told to go on.
    turn.unpauseCommandQue();
    EXPECT_FALSE(turn.commandQueIsPaused);
    host.tick(VX_AITurn::DELAY_FRAMES * 3);
    EXPECT_EQ(host.commands, (std::vector<std::string>{"uA Attack Ogre", "eT"}));
}

TEST_F(TurnTest, GameOverOrAPracticeGameStopsTheChain) {
    // Each round gets its own host and turn, so that thoughts and commands of the first round
    // cannot satisfy the second.
    for (bool practice : {false, true}) {
        FakeTurnHost h;
        VX_AITurn t{h};
        h.turn = &t;
        h.own = {&me};
        h.enemies = {&foe};
        (practice ? h.practice : h.over) = true;
        t.takeTurn();
        h.tick(VX_AITurn::DELAY_FRAMES * 3);
        // Even an idle unit would lead to "eT", as the test of the phases shows. An empty list
        // therefore means that the chain stopped before the end-of-turn command as well.
        EXPECT_TRUE(h.commands.empty());
        EXPECT_TRUE(h.thought("GAME OVER. MY WORK IS DONE!"));
    }
}

TEST_F(TurnTest, EndOfTurnEmptiesTheQueueSoAWaitingDelayFindsNothing) {
    attack("Attack");
    turn.takeTurn();
    // Called while the first step still waits for its delay. The frames that follow find an empty
    // queue, and endTurn itself sends no "eT".
    turn.endTurn();
    host.tick(VX_AITurn::DELAY_FRAMES * 2);
    EXPECT_TRUE(host.commands.empty());
    EXPECT_EQ(turn.queuedSteps(), 0u);
}

TEST_F(TurnTest, ACommandThatTheRulesDropWithoutReopeningInputDoesNotStallTheTurn) {
    attack("Attack");
    spendOnUse();
    host.carryOut = false;  // no continuation ever comes
    turn.takeTurn();
    // The host records the command but nothing tells the turn to continue. The turn has to notice
    // this by itself, log it and carry on to "eT", or it would wait for good.
    host.tick(VX_AITurn::DELAY_FRAMES * 4);
    EXPECT_EQ(host.commands, (std::vector<std::string>{"uA Attack Ogre", "eT"}));
    EXPECT_TRUE(host.thought("The action was not carried out; going on."));
}

TEST_F(TurnTest, ACardThatLeftTheHandIsNotQueued) {
    auto& bolt = card("Bolt", 16);
    bolt.threatening = true;
    bolt.damage = 2;
    bolt.reaches[me.on] = {VX_AITarget::of(&foe)};
    me.mage = true;
    // The unit lists Bolt as an action, but host.hand stays empty, and this mismatch is the case
    // under test. Three mana against a cost of 1 rule out the payment as the reason.
    me.actions.push_back(&bolt);
    for (int i = 0; i < 3; ++i) host.mana.push_back(&card("Mana" + std::to_string(i), 1));
    turn.takeTurn();
    host.tick(VX_AITurn::DELAY_FRAMES + 1);
    EXPECT_TRUE(host.thought("16, 0) Bolt cannot be added because it is no longer in hand."));
    EXPECT_EQ(host.commands, std::vector<std::string>{"eT"});
}

TEST_F(TurnTest, ADeckCardIsPaidWithTheManaDrawnFirst) {
    auto& bolt = card("Bolt", 16);
    bolt.threatening = true;
    bolt.damage = 2;
    bolt.costValue = 2;
    bolt.reaches[me.on] = {VX_AITarget::of(&foe)};
    me.mage = true;
    me.actions.push_back(&bolt);
    host.hand = {&bolt};
    for (int i = 0; i < 3; ++i) host.mana.push_back(&card("Mana" + std::to_string(i), 1));
    // Plays the part of the rules: the cast card leaves the hand and counts as spent, so the
    // planning after it has no Bolt to choose.
    host.onUse = [&](VX_AIAction& a, const std::vector<VX_AITarget>&) {
        if (&a == &bolt) {
            host.hand.clear();
            bolt.reasonWithCost = "cast";
        }
    };
    turn.takeTurn();
    host.tick(VX_AITurn::DELAY_FRAMES * 3);
    // Stops the test here if there is no command, since front() on an empty vector is undefined.
    ASSERT_FALSE(host.commands.empty());
    // With a cost of 2 and three mana cards, the two added first pay and Mana2 is left over.
    EXPECT_EQ(host.commands.front(), "uA Bolt Ogre paying Mana0 paying Mana1");
}

TEST_F(TurnTest, TheResourcePickReservesOneHandCardPerCardPaidAbility) {
    struct Case {
        const char* what;
        int abilityCost;
        int handSize;
        std::vector<std::string> picked;
    };
    // In the first row Rally reserves Bolt, whose discard priority of 0 is below Hex's 5, so Bolt
    // can no longer be cast. In the second, Rally costs 2 and the hand holds three; a second
    // reserved card would be Hex, yet Hex is still picked. In the third, two cards cannot pay a
    // cost of 3, so Rally drops out, reserves nothing, and Bolt stays.
    const Case cases[] = {
        {"the ability reserves the card first given up", 1, 2, {"Rally", "Hex", "Attack"}},
        {"an ability costing 2 reserves one card only", 2, 3, {"Rally", "Hex", "Attack"}},
        {"too few cards for the ability", 3, 2, {"Bolt", "Hex", "Attack"}},
    };
    for (const Case& c : cases) {
        FakeTurnHost h;
        VX_AITurn t{h};
        std::vector<std::unique_ptr<FakeAIAction>> made;
        auto make = [&](const std::string& name, int group, int cost, const std::string& kind, bool deck) {
            auto a = std::make_unique<FakeAIAction>();
            a->name = name;
            a->group = group;
            a->costValue = cost;
            a->costKind = kind;
            a->deckCard = deck;
            made.push_back(std::move(a));
            return made.back().get();
        };
        FakeAIAction* rally = make("Rally", 8, c.abilityCost, "Discard", false);
        FakeAIAction* bolt = make("Bolt", 22, 1, "Mana", true);  // discard priority 0: given up first
        FakeAIAction* hex = make("Hex", 11, 1, "Mana", true);    // 5
        FakeAIAction* basic = make("Attack", 14, -1, "", false);
        h.hand = {hex, bolt};
        if (c.handSize > 2) h.hand.push_back(make("Filler", 14, 1, "Mana", true));
        // Three mana cover Bolt and Hex at 1 each, so a missing spell is due to the reserved card
        // and not to the mana.
        for (int i = 0; i < 3; ++i) h.mana.push_back(make("Mana" + std::to_string(i), 1, 1, "Mana", true));
        std::vector<std::string> names;
        // The order of the argument is the order of preference: Rally comes first and so makes its
        // reservation before the spells are looked at.
        for (VX_AIAction* a : t.pickActionsByResourcesAvailable({rally, bolt, hex, basic}))
            names.push_back(a->abilityName());
        EXPECT_EQ(names, c.picked) << c.what;
    }
}

TEST_F(TurnTest, SurplusCardsOfLowDiscardPriorityAreDiscardedBeforeTheEndOfTurn) {
    struct Case {
        std::vector<int> handGroups;
        int mana;
        std::vector<std::string> commands;
    };
    // Discard priorities: group 22 is 0, 17 is 3, 8 is 4, 14 is 13, 16 is 11.
    const Case cases[] = {
        {{14, 22, 16, 8, 17, 14}, 3, {"dS g22", "dS g17", "eT"}},
        {{14, 16, 14, 16, 14, 16}, 3, {"eT"}},
        {{22, 17}, 3, {"eT"}},
    };
    // In the first row groups 22 (0) and 17 (3) go in rising order of priority, while group 8 at 4
    // stays. The second has six cards too, but none below 11. The third holds the same two low
    // groups in a hand of just two cards and keeps both.
    for (const Case& c : cases) {
        FakeTurnHost h;
        VX_AITurn t{h};
        h.turn = &t;
        std::vector<std::unique_ptr<FakeAIAction>> made;
        for (int g : c.handGroups) {
            auto a = std::make_unique<FakeAIAction>();
            a->name = "g" + std::to_string(g);
            a->group = g;
            a->deckCard = true;
            h.hand.push_back(a.get());
            made.push_back(std::move(a));
        }
        for (int i = 0; i < c.mana; ++i) {
            auto a = std::make_unique<FakeAIAction>();
            h.mana.push_back(a.get());
            made.push_back(std::move(a));
        }
        t.takeTurn();
        // One delay covers the discards and the end of turn together, so discards are not spaced
        // out like actions.
        h.tick(VX_AITurn::DELAY_FRAMES + 1);
        EXPECT_EQ(h.commands, c.commands);
    }
}

TEST_F(TurnTest, AnActionReachedThroughAMoveAndACharge) {
    auto& strike = attack("Strike");
    // Removes the reach from (4,4) that attack() set up, so that Strike works from (6,6) alone.
    strike.reaches.clear();
    VX_Space* moveTo = grid->getSpace(4, 6);
    VX_Space* chargeTo = grid->getSpace(6, 6);
    foe.on = grid->getSpace(7, 6);
    strike.reaches[chargeTo] = {VX_AITarget::of(&foe)};
    auto move = std::make_unique<ScriptedAction>();
    move->name = "Move";
    move->user = &me;
    move->offers = {moveTo};
    move->costValue = -1;
    auto charge = std::make_unique<ScriptedAction>();
    charge->name = "Charge";
    charge->user = &me;
    charge->unitAbility = true;
    charge->costValue = 1;
    charge->costKind = "Discard";
    // offersFrom is keyed by the square where the unit would stand. The charge opens up only after
    // the move, which makes the path (4,4) to (4,6) to (6,6).
    charge->offersFrom[moveTo] = {chargeTo};
    me.moverList = {move.get(), charge.get()};
    auto filler = std::make_unique<FakeAIAction>();
    filler->name = "Filler";
    filler->group = 22;
    // The one card in hand pays the charge's cost of 1, which is why the second command ends in
    // "paying Filler".
    host.hand = {filler.get()};
    spendOnUse();
    turn.takeTurn();
    host.tick(VX_AITurn::DELAY_FRAMES * 3);
    ASSERT_GE(host.commands.size(), 3u);
    EXPECT_EQ(host.commands[0], "uA Move (4,6)");
    EXPECT_EQ(host.commands[1], "uA Charge (6,6) paying Filler");
    EXPECT_EQ(host.commands[2], "uA Strike Ogre");
    // Move, charge and strike are sent in the same frame: the delay separates whole actions, not
    // the steps of one.
    EXPECT_EQ(host.commandFrames[0], host.commandFrames[2]);
    EXPECT_TRUE(host.thought("I am moving to 6, 6 to use Strike"));
}

TEST_F(TurnTest, AnActionUsableWhereTheUnitStandsNeedsNoMove) {
    attack("Strike");
    spendOnUse();
    turn.takeTurn();
    host.tick(VX_AITurn::DELAY_FRAMES + 1);
    EXPECT_TRUE(host.thought("There is no need to move; I can use Strike from my current position."));
}

TEST_F(TurnTest, TheAdvanceMovesTowardTheBestEngageSquareAsFarAsItCan) {
    me.on = grid->getSpace(0, 5);
    foe.on = grid->getSpace(12, 5);
    foe.targetingPriority = 1;
    auto advance = std::make_unique<ScriptedAction>();
    advance->name = "Attack";
    advance->user = &me;
    // The squares from which the foe at (12,5) could be engaged. Coming from (0,5), the nearest is
    // (11,5), which becomes the goal although it is out of reach this turn.
    advance->engages[foe.on] = {grid->getSpace(11, 5), grid->getSpace(12, 4), grid->getSpace(12, 6)};
    me.advanceAction = advance.get();
    auto move = std::make_unique<ScriptedAction>();
    move->name = "Move";
    move->user = &me;
    for (int x = 1; x <= 5; ++x) move->offers.push_back(grid->getSpace(x, 5));
    // A square off the line, added last. (5,5) must win because it is closest to (11,5), not
    // because of its place in the list.
    move->offers.push_back(grid->getSpace(2, 7));
    me.moverList = {move.get()};
    turn.takeTurn();
    host.tick(VX_AITurn::DELAY_FRAMES + 1);
    EXPECT_TRUE(host.thought("Desired Engage Space: 11, 5"));
    EXPECT_TRUE(host.thought("Designated Space: 5,5"));
    EXPECT_EQ(host.commands, (std::vector<std::string>{"uA Move (5,5)", "eT"}));
}

TEST_F(TurnTest, TheAdvanceStaysWhenNoPositionIsNewOrTheUnitStandsOnItsBestSquare) {
    foe.targetingPriority = 1;
    auto advance = std::make_unique<ScriptedAction>();
    advance->name = "Attack";
    advance->user = &me;
    me.advanceAction = advance.get();
    auto move = std::make_unique<ScriptedAction>();
    move->name = "Move";
    move->user = &me;
    // The move offers no square yet, which leads to the first of the two reasons for staying.
    me.moverList = {move.get()};
    turn.takeTurn();
    host.tick(VX_AITurn::DELAY_FRAMES + 1);
    EXPECT_TRUE(host.thought("There are no new positions I can move to this turn."));

    // The second reason needs a fresh host, because thoughts are kept and the first turn has
    // already ended.
    FakeTurnHost h;
    VX_AITurn t{h};
    h.turn = &t;
    h.grid = grid;
    h.own = {&me};
    h.enemies = {&foe};
    // The best square is now the one the unit stands on. The move does offer (3,4), so staying is
    // a choice and not a lack of options.
    advance->engages[foe.on] = {me.on};
    move->offers = {grid->getSpace(3, 4)};
    t.takeTurn();
    h.tick(VX_AITurn::DELAY_FRAMES + 1);
    EXPECT_TRUE(h.thought("I'm already on my desired space, so I will stay in my current position."));
    EXPECT_EQ(h.commands, std::vector<std::string>{"eT"});
}

TEST_F(TurnTest, AvailableActionsFallIntoTheCategoriesTheirGroupsName) {
    auto& attackAction = attack("Attack");
    auto& bless = attack("Bless", 1);
    bless.threatening = false;
    auto& spent = attack("Strike");
    spent.reasonWithCost = "You do not have enough mana to pay the cost of this spell.";
    turn.prepareTurnData();
    EXPECT_EQ(turn.availableActions.size(), 3u);
    // Strike has the same group as Attack, and its filled reason is what keeps it out of this
    // list.
    EXPECT_EQ(turn.categoryList("engage"), std::vector<VX_AIAction*>{&attackAction});
    EXPECT_EQ(turn.categoryList("protectMage"), std::vector<VX_AIAction*>{&bless});
    // Bless appears under both protectMage and healing: a group may belong to more than one
    // category.
    EXPECT_EQ(turn.categoryList("healing"), std::vector<VX_AIAction*>{&bless});
    EXPECT_TRUE(turn.categoryList("support").empty());
    EXPECT_TRUE(host.thought("ENGAGE ACTIONS: 1"));
    EXPECT_TRUE(host.thought("     Knight: Attack"));
}

TEST_F(TurnTest, ASquareFromWhichTwoActionsFindTargetsCountsTwiceForEach) {
    auto& first = attack("Attack");
    auto& second = attack("Strike");
    auto& third = attack("Kick");
    third.reaches.clear();
    turn.prepareTurnData();
    ASSERT_FALSE(first.tD().positionEvals.empty());
    // The count includes the action itself: two actions find a target from this square, so each of
    // them records 2.
    EXPECT_EQ(first.tD().positionEvals[0]->commonGround, 2);
    EXPECT_EQ(second.tD().positionEvals[0]->commonGround, 2);
    ASSERT_FALSE(third.tD().positionEvals.empty());
    EXPECT_EQ(third.tD().positionEvals[0]->commonGround, 0) << "an action without targets counts nothing";
}

TEST_F(TurnTest, AnEnemyGetsFreshDataOnlyForTheReachOfItsThreats) {
    FakeAIAction claw;
    claw.group = 14;
    claw.threatening = true;
    claw.shortcut = "TS_Surrounding";
    // The claw is the foe's one threat, and its shortcut names the probe that should be evaluated.
    foe.actions = {&claw};
    auto surrounding = std::make_unique<ScriptedAction>();
    surrounding->user = &foe;
    // The foe stands in as its own target. The entry just has to be recognisable, to show that
    // this probe's data was filled.
    surrounding->reaches[foe.on] = {VX_AITarget::of(&foe)};
    auto sight = std::make_unique<ScriptedAction>();
    sight->user = &foe;
    sight->reaches[foe.on] = {VX_AITarget::of(&foe)};
    foe.probes = {{"TS_Surrounding", surrounding.get()}, {"TS_LOS", sight.get()}};
    turn.prepareTurnData();
    EXPECT_EQ(surrounding->tD().potentialTargets, std::vector<VX_AITarget>{VX_AITarget::of(&foe)});
    // The line-of-sight probe is set up in the same way, but no threat of the foe names it, so it
    // must stay untouched.
    EXPECT_TRUE(sight->references.empty());
    EXPECT_TRUE(sight->tD().positionEvals.empty());
}

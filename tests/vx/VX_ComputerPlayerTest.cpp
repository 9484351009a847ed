/*
 * Checks which client plays a computer player's turn: the single-player client does, a guest does
 * not. A counting brain is supplied through a factory, which is set before a battle is created and
 * cleared after the base teardown, so the tests see only whether a turn was started. The last test
 * instead covers the drop button in a loaded asynchronous game.
 */
#include <gtest/gtest.h>

#include "BattleFixture.hpp"
#include "vx/VX_AI_Player.hpp"
#include "vx/VX_DropTimer.hpp"
#include "vx/services/VX_ServerServices.hpp"

using namespace vxtest;

namespace {

struct CountingBrain : public VX_AIBrain {
    // Static, because the factory makes the brains and the tests hold none of them to ask.
    static int& turns() {
        static int n = 0;
        return n;
    }
    void startAITurn(VX_AI_Player&) override { ++turns(); }
};

class GuestServer : public VX_ServerApi {
public:
    bool isConnected() const override { return true; }
    std::string myName() const override { return "Bob"; }
};

}  // namespace

class ComputerPlayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CountingBrain::turns() = 0;
        VX_AI_Player::setBrainFactory([] { return std::make_unique<CountingBrain>(); });
    }
    void TearDown() override {
        EngineTest::TearDown();
        VX_AI_Player::setBrainFactory(nullptr);
    }
    // The order "0,1" gives the first turn to player 0, the one turned into a bot.
    static BattleSpec botFirst() {
        auto spec = duel("0,1");
        spec.players[0].name = "Bot 1";
        spec.players[0].bot = true;
        return spec;
    }
};

TEST_F(ComputerPlayerTest, TheSinglePlayerClientRunsTheComputerPlayersTurn) {
    auto& m = makeMain("Bob");
    m.addToCommandQue(Utils::objectToString(startRecord(botFirst())));
    auto& e = engine();
    auto* bot = dynamic_cast<VX_AI_Player*>(e.players[0].get());
    ASSERT_NE(bot, nullptr);
    EXPECT_TRUE(bot->isBot);
    EXPECT_TRUE(bot->hasStartedTurn);
    EXPECT_TRUE(bot->hasAIControl);
    EXPECT_EQ(CountingBrain::turns(), 1);  // started once, not again by "rAI"
    // Bob, player 1, stays the active player on his client even while the bot has the turn.
    EXPECT_EQ(e.activePlayer(), e.players[1].get());
}

TEST_F(ComputerPlayerTest, AClientThatIsNotTheHostNeverRunsTheComputerPlayer) {
    GuestServer server;
    auto& m = makeMain("Bob");
    m.serverClient = &server;
    m.host = false;
    m.addToCommandQue(Utils::objectToString(startRecord(botFirst())));
    auto& e = engine();
    // Not the host: it waits for the host's clock before it builds anything.
    EXPECT_FALSE(e.gameStarted);
    // Receiving cS starts the game here, yet the bot's turn stays unstarted on this client.
    e.addToCommandQue(Utils::stringToObject("cT=cS|tE=1000|tETS=0|tEP=0|tP=0|iP=0|gD=1"));
    ASSERT_TRUE(e.gameStarted);
    EXPECT_FALSE(e.isTurnController());
    EXPECT_FALSE(e.players[0]->hasStartedTurn);
    EXPECT_EQ(CountingBrain::turns(), 0);
    m.serverClient = nullptr;
    m.endGame();
}

TEST_F(ComputerPlayerTest, TheOnePlayerALoadedAsynchronousGameAllowsGetsTheDropButtonAtOnce) {
    auto spec = duel("0,1");
    spec.players[1].vxId = 77;
    FlatRecord sg = startRecord(spec);
    sg.set("async", "1");
    auto& m = makeMain("Alice");
    m.loadingAsync = true;
    m.dropAllowedFor = 77;
    m.addToCommandQue(Utils::objectToString(sg));
    auto& badge = engine().players[1]->playerBadge;
    EXPECT_TRUE(badge.asyncDisconnected);
    EXPECT_TRUE(badge.dropButtonVisible);
    EXPECT_TRUE(badge.dropButtonEnabled);
    // The allowance of 77 matched Bob's vxId and is used up, so it falls back to 0.
    EXPECT_EQ(m.dropAllowedFor, 0);  // only one player gets the button
}

/*
 * Each test queues a start record in main as text, then looks at the engine the set-up left behind
 * or sends it further commands. What is set on main beforehand, such as the server client, the
 * player's name or the async flag, decides what kind of battle it becomes. Main belongs to the
 * fixture and outlives the test body, while the fake servers and views are locals, so a test that
 * attaches one detaches it again before it ends.
 */
#include <gtest/gtest.h>

#include "BattleFixture.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "vx/services/VX_ServerServices.hpp"

using namespace vxtest;

namespace {

class FixedServer : public VX_ServerApi {
public:
    bool connected = true;
    bool spectator = false;
    std::string name = "Carol";
    bool isConnected() const override { return connected; }
    bool isSpectator() const override { return spectator; }
    std::string myName() const override { return name; }
};

class MusicView : public VX_GameViewApi {
public:
    std::vector<int> order;
    int nextTracks = 0;
    int playlistSize() const override { return 5; }
    void setTrackOrder(const std::vector<int>& o) override { order = o; }
    void setTrackIndex(int i) override { index = i; }
    void nextTrack() override { ++nextTracks; }
    int index = -1;
    std::vector<std::string> overlay;
    void showOverlayMessage(const std::string& html) override { overlay.push_back(html); }
};

}  // namespace

class SetUpTest : public EngineTest {
protected:
    // Without animation the queue works the record off within the call, so the engine can be
    // returned right away. A name that matches no player of the spec, as in the start zone test,
    // is accepted too.
    VX_Engine& start(const BattleSpec& spec, const std::string& me = "Bob") {
        makeMain(me).addToCommandQue(Utils::objectToString(startRecord(spec)));
        return engine();
    }
};

TEST_F(SetUpTest, ASpectatorHasNoLocalPlayerAndShowsTheLogo) {
    FixedServer server;
    server.spectator = true;
    auto& m = makeMain("Carol");
    m.serverClient = &server;
    m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
    auto& e = engine();
    EXPECT_EQ(e.activePlayer(), nullptr);
    EXPECT_TRUE(e.resourceBar.logoVisible);
    EXPECT_FALSE(m.surrenderEnabled);
    // The double quotes are part of the value, which is white for want of an active player; a
    // player's own colour carries single quotes, as the next test shows.
    EXPECT_EQ(e.activePlayerColor(), "\"#FFFFFF\"");
    EXPECT_EQ(e.activePlayerTeam(), 0);
    EXPECT_FALSE(e.isTurnController());
    m.serverClient = nullptr;
    m.endGame();
}

TEST_F(SetUpTest, AStartZoneNumberAndTeamAreReadZeroBased) {
    BattleSpec spec;
    // The third argument is the team and the last the start position. Ann's team 0 becomes team 1
    // in the player, while 0 is the answer when there is no active player.
    spec.players = {PlayerSpec("Ann", 3, 0, 4), PlayerSpec("Ben", 2, 1, 5)};
    auto& e = start(spec);
    auto& ann = *e.players[0];
    EXPECT_EQ(ann.team, 1);
    EXPECT_EQ(ann.startZone[1].x, 12);  // position 4's thaumarch marker (12, 7)
    EXPECT_EQ(ann.startZone[1].y, 7);
    EXPECT_EQ(ann.thaumarch()->y, 7);
    EXPECT_EQ(ann.playerColor, "'#003399'");
    EXPECT_EQ(e.players[1]->startZone[0].y, 3);
}

TEST_F(SetUpTest, AnAsynchronousGameHasNoTurnTimeAndTheOthersStartAbsent) {
    auto spec = duel("0,1");
    // This value must lose to the async flag, which leaves the timer at 0.
    spec.turnTime = 45;
    FlatRecord sg = startRecord(spec);
    sg.set("async", "true");
    auto& m = makeMain("Alice");
    m.loadingAsync = true;
    m.addToCommandQue(Utils::objectToString(sg));
    auto& e = engine();
    EXPECT_TRUE(e.isAsync);
    EXPECT_EQ(e.turnTimer->turnTime(), 0);
    EXPECT_TRUE(e.players[1]->isDisconnected);
    EXPECT_TRUE(e.players[1]->playerBadge.asyncDisconnected);
    EXPECT_FALSE(e.players[0]->isDisconnected);
}

TEST_F(SetUpTest, TheMusicOrderIsTakenWhenItFitsThePlaylist) {
    MusicView view;
    auto& m = makeMain("Bob");
    m.settings["playMusic"] = true;
    auto spec = startRecord(duel("1,0"));
    spec.set("sT", "2,0,4,1,3");
    m.addToCommandQue(Utils::objectToString(spec));
    EXPECT_TRUE(view.order.empty());  // the null view ignores music
    engine().setView(&view);
    // The first start ran before this view was attached, so the same record is started again
    // directly, past the queue, to let the view receive the order.
    engine().startGame(spec);
    EXPECT_EQ(view.order, (std::vector<int>{2, 0, 4, 1, 3}));
    EXPECT_EQ(view.nextTracks, 1);
    // A position other than 0 makes the reset visible; the next order has two entries against five
    // tracks and so does not fit.
    view.index = 3;
    spec.set("sT", "1,0");
    engine().startGame(spec);
    EXPECT_EQ(view.order, (std::vector<int>{2, 0, 4, 1, 3})) << "an order of another length leaves the order";
    EXPECT_EQ(view.index, 0) << "the position starts over all the same";
    EXPECT_EQ(view.nextTracks, 2) << "and the music moves on";
    engine().setView(nullptr);
}

TEST_F(SetUpTest, ASinglePlayerBattleIsSavedWhenInputClosesAndWhenPaused) {
    auto& m = makeMain("Bob");
    m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
    auto& e = engine();
    // The set-up may already have saved, so later counts are taken relative to this one.
    const int before = m.saves;
    e.pauseGame();
    EXPECT_TRUE(e.isPaused);
    EXPECT_FALSE(e.endTurnButtonEnabled);
    EXPECT_EQ(m.saves, before + 1);
    e.resumeGame();
    e.sendEndTurnCommand();  // input closes
    EXPECT_GT(m.saves, before + 1);
    const std::string saved = m.savedGame();
    // Searching backwards from position 0 can match only at the very front, so the saved text, a
    // chain of commands each in its own tag, must begin with the start record.
    EXPECT_EQ(saved.rfind("<c>cT=sG", 0), 0u);
    EXPECT_NE(saved.find("</c><c>cT=cS|tE="), std::string::npos);
    EXPECT_NE(saved.find("<c>cT=rT|tP=0</c>"), std::string::npos);
    e.players[0]->surrender();
    EXPECT_TRUE(e.gameOver);
    EXPECT_TRUE(m.savedGame().empty()) << "a finished game clears the saved game";
    const int after = m.saves;
    e.pauseGame();  // over: nothing
    EXPECT_FALSE(e.isPaused);
    EXPECT_EQ(m.saves, after);
}

TEST_F(SetUpTest, AMultiplayerBattleIsNeverSavedOrPaused) {
    FixedServer server;
    server.name = "Bob";
    auto& m = makeMain("Bob");
    m.serverClient = &server;
    m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
    auto& e = engine();
    e.pauseGame();
    EXPECT_FALSE(e.isPaused);
    e.sendEndTurnCommand();
    // The count is absolute here, because the set-up itself must not save either.
    EXPECT_EQ(m.saves, 0);
    m.serverClient = nullptr;
    m.endGame();
}

TEST_F(SetUpTest, AClockRecordWithoutARequestSetsTheGameTimeAsItStands) {
    auto& e = start(duel("1,0"));
    e.turnTimer->setTurnTime(60);
    // The turn began at 40000 and was paused at 41000, so 41000 - 40000 - 500 = 500 ms are used.
    // Counting up to the game time of 42000 instead would give 1500 ms, two seconds and a clock of
    // 0:58.
    e.addToCommandQue(Utils::stringToObject("cT=cS|tE=42000|tETS=40000|tEP=41000|tP=500|iP=1|gD=42"));
    EXPECT_EQ(e.timeElapsed(), 42000);
    EXPECT_TRUE(e.turnTimer->isPaused);
    EXPECT_EQ(e.turnTimer->timeElapsedAtTurnStart, 40000);
    EXPECT_EQ(e.turnTimer->timePausedThisTurn, 500);
    EXPECT_EQ(e.timeAtGameEnd - e.timeAtGameStart, 42000);
    // Paused at 41000 after 500 ms of pauses: 500 ms used rounds up to one second.
    EXPECT_EQ(e.resourceBar.timeField, "0:59");
    EXPECT_EQ(e.resourceBar.timeColor, VX_TurnTimer::kPausedColor);
}

TEST_F(SetUpTest, HandlersWaitOnlyWhenAnimating) {
    MusicView view;
    auto& m = makeMain("Bob");
    m.animated = true;
    m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
    auto& e = engine();
    e.setView(&view);
    // A surrender waits 45 frames while animating, and its overlay line is shown.
    e.players[0]->surrender();
    EXPECT_EQ(view.overlay.back(), "<font color='#990000'><b>Alice</b></font> has surrendered");
    EXPECT_TRUE(e.queueRunning());
    // One tick more than the wait, because the command that follows the wait runs on the frame
    // after it.
    tick(VX_Engine::kTurnStartFrames + 1);
    EXPECT_TRUE(e.gameOver);
    e.setView(nullptr);
    m.endGame();

    // In a list run shown with animations, a start of turn holds the next command 45 frames.
    auto& m2 = makeMain("Nobody");
    m2.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
    // Set after the start record has run, so the set-up passes without waits and only the two
    // commands below run as a shown list.
    m2.runningCommandList_ = true;
    m2.useAnimations_ = true;
    auto& e2 = engine();
    e2.addToCommandQue(Utils::stringToObject("cT=sT"));
    e2.addToCommandQue(Utils::stringToObject("cT=eT"));
    tick(VX_Engine::kTurnStartFrames);
    EXPECT_EQ(e2.turnIndex(), 0);
    tick(1);
    EXPECT_EQ(e2.turnIndex(), 1);
}

TEST_F(SetUpTest, TheHostIndicatorNamesTheHostAndOnlyTheHostMayBan) {
    struct UsersView : public VX_GameViewApi {
        std::string host;
        bool ban = false;
        bool hasUserActionsPane() const override { return true; }
        void setGameHostIndicator(const std::string& name, bool banEnabled) override {
            host = name;
            ban = banEnabled;
        }
    } view;
    FixedServer server;
    server.name = "Bob";
    auto& m = makeMain("Bob");
    m.serverClient = &server;
    // The name comes from hostName and the right to ban from host, so setting host later is enough
    // to allow the ban.
    m.hostName = "Alice";
    m.host = false;
    m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
    auto& e = engine();
    e.setView(&view);
    e.updateGameHostIndicator();
    EXPECT_EQ(view.host, "Alice");
    EXPECT_FALSE(view.ban);
    m.host = true;
    e.updateGameHostIndicator();
    EXPECT_TRUE(view.ban);
    EXPECT_EQ(e.maxTouchPoints(), 0);
    e.setView(nullptr);
    m.serverClient = nullptr;
    m.endGame();
}

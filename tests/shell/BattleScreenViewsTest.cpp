/*
 * Drives whole battle screens without a window: script lines go in through a driver, and the tests
 * then read the live engine and interface objects to see what changed. Each test first calls the
 * opener, which builds stage, session and driver in that order; the accessors and the line player
 * dereference these, so nothing else works before it. Time is manual and moves with frames, so
 * waiting means playing more frames. Clocks, animation state and the sound service are shared
 * across the process, so teardown puts them back for the next test.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "foundation/Animate.hpp"
#include "platform/audio/RecordingAudioBackend.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"
#include "shell/BattleScreenCommand.hpp"
#include "view/VX_BattleScreen.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/services/VX_HeadlessMain.hpp"
#include "vx/static/VX_SoundEffects.hpp"

using namespace platform;

namespace {

// The battle screen of a person in seat 1, seed 1, at a size and DPI the test gives.
class BattleScreenViewsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The driver was built from the session's hooks, so it goes before the session.
        driver.reset();
        session.reset();
        setTraceQuiet(false);
        Clock::setAdvancePerFrame(false);
        Clock::useRealTime();
        VX_SoundEffects::resetForTests();
        Animate::resetForTests();
        MovieClip::resetForTests();
        FrameClock::instance().resetForTests();
    }
    // Leaves the sound service untouched, so a device a test installs beforehand is still there
    // when the session starts. The manual clock is set to 0 before the stage and session exist, so
    // both begin from the same time.
    void open(int w, int h, int dpi, bool music = false) {
        Animate::resetForTests();
        FrameClock::instance().resetForTests();
        Clock::useManualTime(0);
        Clock::setAdvancePerFrame(true);
        setTraceQuiet(true);
        stage = std::make_shared<Stage>(w, h);
        stage->setMaxTouchPoints(10);
        session = std::make_unique<shell::BattleScreenSession>(stage, dpi);
        shell::BattleScreenOptions o;
        session->start(o, music);
        driver = std::make_unique<shell::ScriptDriver>(stage, session->driverHooks(), out);
    }
    // A line that fails is reported with the driver's own error, and the test carries on.
    void play(const std::string& line) {
        std::string error;
        EXPECT_TRUE(driver->runLine(line, error)) << line << ": " << error;
    }
    VX_Engine& engine() { return *session->engine(); }
    VX_GameInterface& gi() { return session->screen()->gameInterface(); }
    // Holding the turn is not enough: a pause disables the button while the turn is still the
    // person's.
    bool myTurn() { return engine().isPlayerTakingTurn(*engine().activePlayer()) && engine().endTurnButtonEnabled; }
    void waitForMyTurn() {
        // Plays one frame at a time; the cap turns a battle that never hands over the turn into a
        // failure instead of a hang.
        for (int i = 0; i < 20000 && !myTurn(); ++i) play("wait 1");
        ASSERT_TRUE(myTurn());
    }
    // Counts end-of-turn commands in the session's written command list, so a test compares what
    // was really sent before and after a step.
    std::size_t turnEnds() {
        std::size_t n = 0;
        const std::string list = session->commandList();
        for (auto at = list.find("<c>cT=eT|"); at != std::string::npos; at = list.find("<c>cT=eT|", at + 1)) ++n;
        return n;
    }

    std::shared_ptr<Stage> stage;
    std::unique_ptr<shell::BattleScreenSession> session;
    std::unique_ptr<shell::ScriptDriver> driver;
    std::ostringstream out;
};

}  // namespace

// "Yes" acts only if, when it is pressed, the button is still enabled and the battle goes on.
TEST_F(BattleScreenViewsTest, YesOfEndTurnChecksTheButtonWhenItIsPressed) {
    open(800, 480, 96);
    waitForMyTurn();
    const std::size_t before = turnEnds();
    play("tap \"endTurnButton\"");
    play("until \"Are you ready to submit your turn?\" 2");
    engine().pauseGame();  // meanwhile the button goes off
    play("tap \"promptYes\"");
    EXPECT_EQ(turnEnds(), before) << "a disabled end-turn button sends nothing";
    // The count is still unchanged here, so the single increase checked at the end belongs to the
    // keyboard route alone.
    engine().resumeGame();
    play("key End");
    play("until \"Are you ready to submit your turn?\" 2");
    play("key Enter");
    EXPECT_EQ(turnEnds(), before + 1) << "End goes through the button and its question";
}

TEST_F(BattleScreenViewsTest, SideBarSummaryHoldsTheButtonsAndAUnitCardSurvivesARelayout) {
    open(800, 480, 160);
    ASSERT_EQ(gi().layout().kind, vxlayout::Kind::SideBar);
    EXPECT_EQ(gi().endTurnButton->parent(), gi().summaryActionsPane.get());
    EXPECT_EQ(gi().summaryActionsPane->menuItems[5], gi().endTurnButton);
    EXPECT_EQ(gi().summaryActionsPane->menuItems[8], gi().spellsButton);
    EXPECT_EQ(gi().spellBar->parent(), nullptr) << "the spell bar shows only on demand";
    play("tap \"spellsButton\"");
    EXPECT_NE(gi().spellBar->stage(), nullptr);
    play("tap \"portrait1\"");
    EXPECT_EQ(gi().activeView(), "unit");
    EXPECT_EQ(gi().unitActionsPane->menuItems[6], gi().summaryButton);
    // A new size lays the screen out again once it has settled, the unit card still shown.
    play("resize 960 600");
    play("wait 45");
    // The DPI is still 160, so the larger size alone changes the layout, and the end-turn button
    // has to move from the summary pane to the bottom bar.
    EXPECT_EQ(gi().layout().kind, vxlayout::Kind::ThreeBar);
    EXPECT_EQ(gi().activeView(), "unit");
    EXPECT_EQ(gi().unitDetailsPane->parent(), gi().upperRightSideBar.get());
    EXPECT_EQ(gi().endTurnButton->parent(), gi().rightBottomBarBlock.get());
    // A zero stage is never laid out: the last layout stays.
    play("resize 0 0");
    play("wait 45");
    EXPECT_EQ(gi().layout().screenWidth, 960);
    play("tap \"summaryButton\"");
    EXPECT_EQ(gi().activeView(), "main");
    EXPECT_TRUE(engine().selectedUnit.expired());
}

TEST_F(BattleScreenViewsTest, PinchWheelAndRightDragMoveTheBoardWithinItsBounds) {
    open(800, 480, 96);
    auto& board = *engine().gridContainer;
    play("pinch 400 200 3");
    // The factor 3 is cut to the layout's maximum scale.
    EXPECT_DOUBLE_EQ(board.scaleX, gi().pinchZoom_maxScale);
    play("drag 400 200 300 150");
    EXPECT_LE(board.x, 0);
    // The board may slide left only by its extra width: with a bound of 800 and a scale of 1.25, x
    // stays between -200 and 0.
    EXPECT_GE(board.x, gi().pinchZoom_widthBound * (1 - board.scaleX));
    play("pinch 400 200 0.2");
    EXPECT_DOUBLE_EQ(board.scaleX, 1);
    EXPECT_DOUBLE_EQ(board.x, 0);
    play("wheel 300 200 2");
    // Two wheel steps from scale 1 give 1.1 x 1.1 = 1.21.
    EXPECT_NEAR(board.scaleX, 1.21, 1e-9);
    stage->secondaryPointerDown(300, 200, Stage::kRightButton);
    stage->pointerMove(320, 210);
    stage->secondaryPointerUp(320, 210, Stage::kRightButton);
    EXPECT_LE(board.x, 0);
    // A new layout ends unzoomed.
    play("resize 1024 768");
    play("wait 45");
    EXPECT_DOUBLE_EQ(board.scaleX, 1);
    EXPECT_DOUBLE_EQ(board.x, 0);
}

// With the music setting on, the battle's music starts on its first frame through the sound
// service and its device, from the second entry of the start command's order.
TEST_F(BattleScreenViewsTest, MusicStartsOnTheFirstFrameOfTheBattle) {
    auto device = std::make_shared<RecordingAudioBackend>();
    VX_SoundEffects::setBackend(device);
    open(800, 480, 96, true);
    play("wait 1");
    const auto started = device->callsStartingWith("music start");
    ASSERT_FALSE(started.empty());
    const auto& order = VX_SoundEffects::shuffledTracks();
    ASSERT_EQ(order.size(), VX_SoundEffects::tracks().size());
    // The shuffled order holds indexes into the track list, so its second entry is looked up there
    // and its name sought in the first recorded start call.
    EXPECT_NE(started.front().find(VX_SoundEffects::tracks()[static_cast<std::size_t>(order[1])]), std::string::npos)
        << started.front();
}

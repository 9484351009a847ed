/*
 * The log window is tested inside a running battle: the fixture starts one, takes the window that
 * the engine's log made and gives it a layer on a stage. Log text comes in through the engine's
 * log, the view buttons and the source option choose what the text field shows, and the clock text
 * is refreshed as frames pass. The layout tests set sizes and compare the positions of the title
 * bar's parts.
 */
#include <gtest/gtest.h>
#include <cmath>

#include "../vx/BattleFixture.hpp"
#include "platform/display/Stage.hpp"
#include "platform/resources/ResourceRegistry.hpp"
#include "view/VX_LogWindow.hpp"

using namespace vxtest;

// Below ten hours the text is h:mm:ss, so 35999 seconds still give 9:59:59. From 36000 on it
// changes to unpadded words with a space at the end, and a negative time counts as zero.
TEST(VX_LogWindow, ClockTextBelowAndAboveNineHours) {
    EXPECT_EQ(VX_LogWindow::clockText(45), "0:00:45");
    EXPECT_EQ(VX_LogWindow::clockText(7 * 60 + 45), "0:07:45");
    EXPECT_EQ(VX_LogWindow::clockText(9 * 3600 + 59 * 60 + 59), "9:59:59");
    EXPECT_EQ(VX_LogWindow::clockText(36000 + 5), "10hr 0min 5s ");
    EXPECT_EQ(VX_LogWindow::clockText(-3), "0:00:00");
}

// Each test begins with a started duel, a hidden window and an unlit log button.
class LogWindowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The class is registered before makeMain, because the window held by the engine's log
        // must then be a VX_LogWindow; with another kind the cast below gives null and the setup
        // stops.
        VX_LogWindow::registerClass();
        auto& m = makeMain("Bob");
        m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
        window = std::dynamic_pointer_cast<VX_LogWindow>(engine().log->window());
        ASSERT_TRUE(window);
        stage = std::make_shared<platform::Stage>(800, 480);
        layer = std::make_shared<platform::Sprite>();
        stage->addChild(layer);
        window->setLogLayer(layer);
        // The callback stands in for the log button on the battle screen, which follows the
        // window's state through it.
        window->onShownChanged = [this](bool on) { logButtonLit = on; };
        window->setSize(500, 400, 70);
    }
    std::shared_ptr<VX_LogWindow> window;
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<platform::Sprite> layer;
    bool logButtonLit = false;
};

TEST_F(LogWindowTest, FourViewsFormattedAndAsSource) {
    EXPECT_FALSE(window->isShowing());
    engine().log->toggleLog();
    ASSERT_TRUE(window->isShowing());
    EXPECT_TRUE(logButtonLit);
    // The chat line arrives while the window is open, and the view All must take it in without
    // being chosen again.
    engine().log->appendToChat("<b>Bob: </b>hi<br>");
    EXPECT_EQ(window->selectedLog(), "All");
    EXPECT_TRUE(window->allLogButton->isToggledOn());
    EXPECT_NE(window->logTextField->text().find("Game Started"), std::string::npos);
    EXPECT_NE(window->logTextField->text().find("Bob: hi"), std::string::npos);
    window->chatLogButton->onClick()();
    EXPECT_TRUE(window->chatLogButton->isToggledOn());
    EXPECT_FALSE(window->allLogButton->isToggledOn());
    EXPECT_EQ(window->logTextField->text().find("Game Started"), std::string::npos);
    window->gameLogButton->onClick()();
    EXPECT_EQ(window->logTextField->text().find("Bob: hi"), std::string::npos);
    // The source shows the log's markup in white 12-point Arial.
    window->checkBoxes->viewSource->toggle();
    EXPECT_NE(window->logTextField->text().find("<b>Game Started</b>"), std::string::npos);
    EXPECT_EQ(window->logTextField->defaultTextFormat().size, 12);
    EXPECT_EQ(window->logTextField->defaultTextFormat().color, 0xFFFFFFu);
    EXPECT_EQ(window->logTextField->defaultTextFormat().font, "Arial");
    window->cmdLogButton->onClick()();
    // As source, the command view is the raw command list inside cL tags. With the option off, the
    // same commands are shown as numbered lines that begin at 001.
    EXPECT_EQ(window->logTextField->text(), "<cL>" + main->commandList() + "</cL>");
    window->checkBoxes->viewSource->toggle();
    EXPECT_NE(window->logTextField->text().find("001: "), std::string::npos);
    // Hiding and showing again keeps the view and its button.
    window->closeButton->onClick()();
    EXPECT_FALSE(window->isShowing());
    EXPECT_FALSE(logButtonLit);
    engine().log->showLog();
    EXPECT_EQ(window->selectedLog(), "CmdLog");
    EXPECT_TRUE(window->cmdLogButton->isToggledOn());
}

TEST_F(LogWindowTest, ClockRunsWhileShownAndSaysReplayModeInAReplay) {
    engine().log->showLog();
    advance(45 * 1000);
    tick(1);
    // The expected text is worked out from the game's own duration and not written as 0:00:45, so
    // time spent before the advance cannot upset it.
    EXPECT_EQ(window->timeElapsed->text(), VX_LogWindow::clockText(engine().gameDuration()));
    // The flag is read again as frames pass, so one tick is enough to replace the time in a window
    // that is already open.
    main->replaying = true;
    tick(1);
    EXPECT_EQ(window->timeElapsed->text(), "Replay Mode");
}

TEST_F(LogWindowTest, LayoutPlacesTheButtonsFromTheRightEdge) {
    // item 70 in a window with room for the whole title bar: top bar 50, buttons 40 high,
    // views 64 wide
    window->setSize(900, 400, 70);
    EXPECT_EQ(window->closeButton->drawHeight(), 40u);
    EXPECT_EQ(window->allLogButton->drawWidth(), 64u);
    // Positions run leftward from a margin of 5: the close button starts at 855, and the first
    // view button at 855 - 2 - 64 = 789. The text starts 2 below the top bar of 50.
    EXPECT_EQ(window->closeButton->x, 900 - 5 - 40);
    EXPECT_EQ(window->allLogButton->x, 900 - 5 - 40 - 2 - 64);
    EXPECT_EQ(window->cmdLogButton->x, window->gameLogButton->x - 2 - 64);
    EXPECT_EQ(window->logTextField->y, 52);
    // A tiny item size must not give negative sizes.
    window->setSize(10, 10, 5);
    EXPECT_GE(window->closeButton->drawHeight(), 1u);
}

// However wide the window, nothing in its title bar covers anything else: a narrow one
// drops the title, then shrinks the options beside the clock, then leaves them out.
TEST_F(LogWindowTest, TheTitleBarKeepsItsPartsApartAtEveryWidth) {
    engine().log->showLog();
    for (int width : {900, 500, 274, 200, 120}) {
        SCOPED_TRACE(width);
        window->setSize(width, 300, 38);
        const auto& time = *window->timeElapsed;
        const double clockRight = time.x + time.width();
        // Overlap is checked for visible parts alone, since a hidden title or option box keeps a
        // position that no longer matters.
        if (window->logLabel->visible) {
            EXPECT_LE(window->logLabel->x + window->logLabel->width(), time.x + 0.5);
        }
        if (window->checkBoxes->visible) {
            EXPECT_GE(window->checkBoxes->x, clockRight);
            EXPECT_LE(window->checkBoxes->x + window->checkBoxes->width(), window->cmdLogButton->x + 0.5);
        }
        // The right margin is 5, and one more pixel is allowed for rounding.
        EXPECT_GE(window->closeButton->x + window->closeButton->drawWidth(), width - 6);
    }
    // Widening the window again must bring back what a narrow width hid.
    window->setSize(900, 300, 38);
    EXPECT_TRUE(window->logLabel->visible);
    EXPECT_TRUE(window->checkBoxes->visible);
    // Where the title and the options would not fit, the view buttons narrow (to square at
    // most) and both stay.
    window->setSize(560, 480, 75);
    EXPECT_TRUE(window->logLabel->visible);
    EXPECT_TRUE(window->checkBoxes->visible);
    // The usual view button is 1.6 times as wide as the close button, as with 64 and 40 above.
    // Here it must be narrower than that, yet never narrower than the square close button.
    EXPECT_LT(window->allLogButton->drawWidth(), std::floor(1.6 * window->closeButton->drawWidth()));
    EXPECT_GE(window->allLogButton->drawWidth(), window->closeButton->drawWidth());
    window->setSize(120, 300, 38);
    EXPECT_FALSE(window->checkBoxes->visible);
}

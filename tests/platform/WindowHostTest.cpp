/*
 * Drives a real SDL window host around a small stage and checks what passes between them in both
 * directions. Tests push SDL events into the queue, let the host take one step, and then look at
 * what the stage's listeners counted or recorded. In the other direction, the pixels the window
 * shows are compared with a fresh rendering of the same stage. The host must be open before its
 * first step, and the fixture skips a test where no window can be opened.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/core/FrameClock.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/display/Shape.hpp"
#include "platform/window/Desktop.hpp"
#include "platform/window/WindowHost.hpp"

using namespace platform;

namespace {
// Gives each test an open 320 x 200 window over a stage with a red square from (0, 0) to (100,
// 100). The listeners on the square count into members of the fixture, so a press at (20, 20) is a
// sure hit.
class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is shared by the whole process, so it is reset before and after each test to
        // keep one test's time and callbacks out of the next.
        FrameClock::instance().resetForTests();
        stage = std::make_shared<Stage>(320, 200);
        target = std::make_shared<Sprite>();
        target->graphics().beginFill(0xFF0000);
        target->graphics().drawRect(0, 0, 100, 100);
        stage->addChild(target);
        target->addEventListener(EventType::MouseDown, [this](Event&) { ++downs; });
        target->addEventListener(EventType::Click, [this](Event&) { ++clicks; });
        target->addEventListener(EventType::TouchBegin, [this](Event&) { ++touches; });
        host = std::make_unique<WindowHost>(stage);
        WindowHost::Options o;
        o.width = 320, o.height = 200;
        // Skipping here keeps the test body from running with a closed window; TearDown still
        // runs.
        if (!host->open(o)) GTEST_SKIP() << "no video driver here";
    }
    void TearDown() override {
        // The window goes first, while the stage it shows and the clock are still there.
        host.reset();
        FrameClock::instance().resetForTests();
    }
    // SDL copies the event into its queue, so the address of a local parameter is enough.
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    static SDL_Event button(Uint32 type, Uint32 which, int x, int y) {
        // Zeroed first, so the fields not set below hold no random values.
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
        return e;
    }

    std::shared_ptr<Stage> stage;
    std::shared_ptr<Sprite> target;
    std::unique_ptr<WindowHost> host;
    int downs = 0, clicks = 0, touches = 0;
};
}  // namespace

TEST_F(WindowHostTest, MouseEventsReachTheStageInTheEventsPhase) {
    push(button(SDL_MOUSEBUTTONDOWN, 0, 20, 20));
    push(button(SDL_MOUSEBUTTONUP, 0, 20, 20));
    // Nothing reaches the stage before the step. A single step takes both queued events in order,
    // which makes a full click.
    host->step();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowHostTest, TouchesAreHandledOnceNotAlsoAsSyntheticMouse) {
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 5;
    // SDL gives finger positions as fractions of the window: 20 / 320 = 0.0625 and 20 / 200 = 0.1,
    // the same point as the mouse events below.
    down.tfinger.x = 20.0f / 320, down.tfinger.y = 20.0f / 200;
    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    push(down);
    push(button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 20, 20));  // what SDL makes of the touch
    push(button(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 20, 20));
    push(up);
    host->step();
    EXPECT_EQ(touches, 1);
    // The touch itself already yields one mouse press and one click. If the events carrying
    // SDL_TOUCH_MOUSEID were let through as well, both counts would be 2.
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
}

// The window's texture takes only the regions drawn again, and still shows every frame whole:
// moves, a hidden piece, a new one, the stage colour.
// The frames are drawn in memory: the window shows them through its own surface, which
// opens at once, rather than a GL context, which takes a fifth of a second to set up on a
// display without a GPU.
TEST_F(WindowHostTest, TheWindowShowsItsFramesThroughTheSoftwareRendererUnlessTheEnvironmentChoosesAnother) {
    if (const char* chosen = std::getenv("SDL_RENDER_DRIVER"))
        GTEST_SKIP() << "the environment chooses the renderer: " << chosen;
    EXPECT_EQ(host->rendererName(), "software");
}

TEST_F(WindowHostTest, TheWindowShowsEachFrameWhenOnlyItsChangedRegionsAreUploaded) {
    auto other = std::make_shared<Sprite>();
    other->graphics().beginFill(0x00C0FF);
    other->graphics().drawCircle(0, 0, 12);
    other->x = 250, other->y = 150;
    stage->addChild(other);
    // Shows a first complete frame, so that each later step has an earlier one to update.
    host->step();
    // The changes build on one another and each gets its own step. A region left stale by one of
    // them would therefore still be wrong in the comparisons after it.
    const std::vector<std::function<void()>> changes = {
        [&] { target->x += 7; },
        [&] { other->y -= 30; },
        [&] { target->visible = false; },
        [&] { target->visible = true, target->y += 20; },
        [&] { stage->color = 0x302010; },
        [&] { other->x -= 100; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        host->step();
        auto shown = host->shownPixels();
        if (!shown) GTEST_SKIP() << "this renderer cannot read back what it shows";
        // A new renderer has no earlier frame to reuse, so it draws the stage in full and serves
        // as the reference.
        Renderer whole;
        whole.renderStage(*stage);
        ASSERT_EQ(shown->width(), whole.frame().width());
        // Wrong pixels are counted and reported as one number per change, instead of one failure
        // for every pixel.
        int wrong = 0;
        for (int y = 0; y < shown->height(); ++y)
            for (int x = 0; x < shown->width(); ++x)
                if (shown->getPixel(x, y) != whole.frame().getPixel(x, y)) ++wrong;
        EXPECT_EQ(wrong, 0) << "after change " << i;
    }
}

TEST_F(WindowHostTest, StageSizeFollowsTheWindow) {
    host->step();
    EXPECT_EQ(stage->stageWidth(), 320);
    EXPECT_EQ(stage->stageHeight(), 200);
}

TEST_F(WindowHostTest, TheCloseButtonAsksTheProgramInsteadOfEndingTheLoop) {
    int asked = 0;
    // The loop ends because the program's handler calls quit; the close event by itself just
    // raises the question. Without that call run would not return.
    host->onCloseRequested = [&] {
        ++asked;
        host->quit();
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_EQ(host->run(), 0);
    EXPECT_EQ(asked, 1);
}

TEST_F(WindowHostTest, MinimiseRestoreAndFocusReachTheStageAsWindowEvents) {
    std::vector<std::string> seen;
    for (const char* type : {EventType::WindowHidden, EventType::WindowShown, EventType::Activate, EventType::Deactivate})
        stage->addEventListener(type, [&seen](Event& e) { seen.push_back(e.type); });
    // Opening the window can queue window events of its own. This step uses them up and the list
    // is cleared, so the comparison holds just the six pushed below.
    host->step();
    seen.clear();
    // Minimised and hidden map to the same stage event, as do restored and shown. The table is in
    // the order the events are pushed, and that order is compared too.
    const std::pair<Uint8, const char*> cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, EventType::Deactivate}, {SDL_WINDOWEVENT_MINIMIZED, EventType::WindowHidden},
        {SDL_WINDOWEVENT_RESTORED, EventType::WindowShown},  {SDL_WINDOWEVENT_FOCUS_GAINED, EventType::Activate},
        {SDL_WINDOWEVENT_HIDDEN, EventType::WindowHidden},   {SDL_WINDOWEVENT_SHOWN, EventType::WindowShown},
    };
    std::vector<std::string> expected;
    for (const auto& [sdl, type] : cases) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = sdl;
        push(e);
        expected.push_back(type);
    }
    host->step();
    EXPECT_EQ(seen, expected);
}

TEST_F(WindowHostTest, AnOpenWindowHoldsTheScreenSaverOffThroughTheDesktop) {
    EXPECT_TRUE(Desktop::keepAwake(true));
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    EXPECT_TRUE(Desktop::keepAwake(false));
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_EQ(Desktop::hasScreenKeyboard(), SDL_HasScreenKeyboardSupport() == SDL_TRUE);
    host.reset();
    // Without the window the desktop is the headless one again: nothing is asked of SDL.
    SDL_EnableScreenSaver();
    // The call still reports success, but SDL's setting, switched on just above, must stay as it
    // was.
    EXPECT_TRUE(Desktop::keepAwake(true));
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

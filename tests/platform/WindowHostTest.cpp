#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/FrameClock.hpp"
#include "platform/display/Shape.hpp"
#include "platform/window/WindowHost.hpp"

using namespace platform;

namespace {
class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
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
        if (!host->open(o)) GTEST_SKIP() << "no video driver here";
    }
    void TearDown() override {
        host.reset();
        FrameClock::instance().resetForTests();
    }
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    static SDL_Event button(Uint32 type, Uint32 which, int x, int y) {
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
    host->step();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowHostTest, TouchesAreHandledOnceNotAlsoAsSyntheticMouse) {
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 5;
    down.tfinger.x = 20.0f / 320, down.tfinger.y = 20.0f / 200;
    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    push(down);
    push(button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 20, 20));  // what SDL makes of the touch
    push(button(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 20, 20));
    push(up);
    host->step();
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowHostTest, StageSizeFollowsTheWindow) {
    host->step();
    EXPECT_EQ(stage->stageWidth(), 320);
    EXPECT_EQ(stage->stageHeight(), 200);
}

TEST_F(WindowHostTest, TheCloseButtonAsksTheProgramInsteadOfEndingTheLoop) {
    int asked = 0;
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

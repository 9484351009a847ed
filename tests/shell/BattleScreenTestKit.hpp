// The battle screen of a person in seat 1, played through the script driver on a headless
// stage with a manual clock: the fixture the battle-screen tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "foundation/Animate.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"
#include "shell/BattleScreenCommand.hpp"
#include "view/VX_BattleScreen.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace battletest {

class BattleScreenFixture : public ::testing::Test {
protected:
    void TearDown() override { close(); }
    // Ends the session and puts every clock and shared animation state back, so one test's
    // frames never reach the next.
    void close() {
        driver.reset();
        session.reset();
        platform::setTraceQuiet(false);
        platform::Clock::setAdvancePerFrame(false);
        platform::Clock::useRealTime();
        VX_SoundEffects::resetForTests();
        Animate::resetForTests();
        platform::MovieClip::resetForTests();
        platform::FrameClock::instance().resetForTests();
    }
    // A fresh battle on a w x h stage at the DPI given, laid out and two frames in.
    void open(int w, int h, int dpi) {
        close();
        platform::Clock::useManualTime(0);
        platform::Clock::setAdvancePerFrame(true);
        platform::setTraceQuiet(true);
        stage = std::make_shared<platform::Stage>(w, h);
        stage->setMaxTouchPoints(10);
        session = std::make_unique<shell::BattleScreenSession>(stage, dpi);
        shell::BattleScreenOptions o;
        session->start(o, false);
        driver = std::make_unique<shell::ScriptDriver>(stage, session->driverHooks(), out);
        play("wait 2");
    }
    void play(const std::string& line) {
        std::string error;
        EXPECT_TRUE(driver->runLine(line, error)) << line << ": " << error;
    }
    VX_Engine& engine() { return *session->engine(); }
    VX_BattleScreen& screen() { return *session->screen(); }
    VX_GameInterface& gi() { return screen().gameInterface(); }

    std::shared_ptr<platform::Stage> stage;
    std::unique_ptr<shell::BattleScreenSession> session;
    std::unique_ptr<shell::ScriptDriver> driver;
    std::ostringstream out;
};

}  // namespace battletest

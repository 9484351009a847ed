#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Trace.hpp"
#include "shell/VX_App.hpp"
#include "shell/VX_Main.hpp"
#include "shell/VX_Program.hpp"
#include "shell/prompts/VX_Prompt.hpp"
#include "shell/screens/VX_GameScreen.hpp"
#include "shell/screens/VX_LaunchScreen.hpp"
#include "shell/screens/VX_SinglePlayerMenuScreen.hpp"
#include "vx/VX_Engine.hpp"

namespace vxtest {

// The whole program headless on a temporary store, driven as a player drives it:
// taps on what is shown, frames ticked as fast as the machine allows.
class ProgramTest : public ::testing::Test {
protected:
    static constexpr int kMaxFrames = 2000;
    static constexpr int kMaxBattleFrames = 400000;
    static constexpr std::uint64_t kSeed = 18;

    void SetUp() override {
        platform::FrameClock::instance().resetForTests();
        Animate::resetForTests();
        platform::Clock::useManualTime(1000000);
        platform::Clock::setAdvancePerFrame(true);
        // The same battles on every run (the program seeds itself from the device otherwise).
        // VX_TEST_SEED=N replays the roads with other battles.
        const char* seed = std::getenv("VX_TEST_SEED");
        platform::Random::setSeed(seed ? std::strtoull(seed, nullptr, 10) : kSeed);
        previousSink = platform::setTraceSink([](std::string_view) {});
        storeDir = std::filesystem::path(testing::TempDir()) /
                   ("vx_program_" + std::to_string(::getpid()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(storeDir);
    }
    void TearDown() override {
        program.reset();
        RM::flushDeferredReleases();
        Animate::resetForTests();
        platform::FrameClock::instance().resetForTests();
        platform::Clock::useRealTime();
        platform::setTraceSink(previousSink);
        std::error_code ec;
        std::filesystem::remove_all(storeDir, ec);
        for (const auto& d : extraDirs) std::filesystem::remove_all(d, ec);
    }

    VX_Program& startProgram(const std::filesystem::path& store, VX_Program::Options o = {}) {
        program.reset();
        RM::flushDeferredReleases();
        o.storeDirectory = store.string();
        program = std::make_unique<VX_Program>(o);
        program->start();
        return *program;
    }
    VX_Program& startProgram() { return startProgram(storeDir); }
    VX_Main& main() { return *program->main(); }

    template <class Done>
    bool waitFor(Done done, int frames = kMaxFrames) {
        return program->runUntil(done, frames);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) program->tick();
    }
    // Frames in real time until the condition holds, for roads where another thread or
    // process answers meanwhile (a server, a second member's client).
    template <class Done>
    bool live(Done done, int timeoutMs = 30000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            program->tick();
            betweenFrames();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // What else runs while `live` waits.
    virtual void betweenFrames() {}
    // The screen is active and its entrance over.
    bool onScreen(const std::shared_ptr<VX_Screen>& screen) {
        if (!live([&] { return main().activeScreen == screen; })) return false;
        frames(60);
        return true;
    }

    // A press and release over the middle of the object, as a finger does.
    void tap(const platform::DisplayObject& obj) {
        const auto b = obj.getBounds(obj.stage());
        const double x = b.x + b.width / 2, y = b.y + b.height / 2;
        program->stage().pointerMove(x, y);
        program->stage().pointerDown(x, y);
        program->stage().pointerUp(x, y);
    }
    bool tapPromptButton(const std::string& label) {
        if (!main().activePrompt) return false;
        for (const auto& [text, button] : main().activePrompt->buttons()) {
            if (text != label) continue;
            tap(*button);
            return true;
        }
        return false;
    }
    // Opens the box and taps its entry at that index, as a finger does; false when the box
    // did not open or the entry is not shown.
    bool chooseEntry(Zeph_TouchComboBox& box, int index) {
        tap(box);
        frames(3);
        if (!box.isOpen()) return false;
        auto& list = *box.dropdown();
        list.scrollToIndex(index);
        frames(2);
        auto cell = list.getItemCell(list.getItemAt(index));
        if (!cell) return false;
        tap(*cell);
        frames(3);
        return true;
    }
    std::string promptTitle() { return main().activePrompt ? main().activePrompt->titleText() : ""; }

    // The title screen is shown with its entrance over.
    bool waitForTitle() {
        const bool shown = waitFor([&] {
            return program->main() && main().activeScreen && main().activeScreen == main().launchScreen &&
                   !program->app().splashShown();
        });
        frames(90);
        return shown;
    }
    bool openSinglePlayerMenu() {
        tap(*main().launchScreen->playButton);
        const bool shown = waitFor([&] { return main().activeScreen == main().singlePlayerMenuScreen; });
        frames(70);
        return shown;
    }
    // Quick Battle from the single-player menu, until the battle has started.
    bool startQuickBattle() {
        tap(*main().singlePlayerMenuScreen->quickBattleButton);
        return waitFor([&] { return main().engine() && main().engine()->gameStarted && !main().runningCommandList(); },
                       kMaxFrames);
    }
    // The player's side ends each of its turns, as a tap on End Turn does, until `done`.
    template <class Done>
    bool playUntil(Done done, int maxFrames = kMaxBattleFrames) {
        return waitFor(
            [&] {
                if (done()) return true;
                if (auto e = main().engine(); e && e->endTurnButtonEnabled && !main().hasActivePrompt())
                    e->sendEndTurnCommand();
                return false;
            },
            maxFrames);
    }

    // Runs frames until the battle's queue has nothing left to run. A computer player's
    // last action can still be playing when the end-of-battle prompt appears (commands
    // queued before the winner was known still run), so the finished state is read here.
    bool settleBattle() {
        return waitFor([&] { return !main().engine() || !main().engine()->queueRunning(); });
    }

    std::unique_ptr<VX_Program> program;
    std::filesystem::path storeDir;
    std::vector<std::filesystem::path> extraDirs;
    platform::TraceSink previousSink;
};

}  // namespace vxtest

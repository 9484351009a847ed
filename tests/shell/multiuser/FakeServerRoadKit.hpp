#pragma once

// The whole program headless against a fake server (FakeServerKit.hpp), driven from the title.
#include "shell/ProgramTestKit.hpp"
#include "shell/multiuser/FakeServerKit.hpp"

#include "shell/multiuser/VX_MultiuserMain.hpp"

#include <chrono>
#include <thread>

namespace fakeserver {

class FakeServerRoadTest : public vxtest::ProgramTest {
protected:
    VX_MultiuserMain& mu() { return *main().multiuser; }
    // Frames in real time until the condition holds (the fake server answers meanwhile).
    template <class Done>
    bool live(Done done, int timeoutMs = 30000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            program->tick();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
};

}  // namespace fakeserver

// A command list as a saved game, a replay or a joining player's list brings it: split into
// its entries and run by the battle engine, headless. A list refused gives its reason; no
// list ends the reader.
#include "foundation/Animate.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "vx/services/VX_HeadlessMain.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::FrameClock::instance().resetForTests();
    Animate::resetForTests();
    platform::Clock::useManualTime(1000000);
    {
        VX_HeadlessMain main;
        main.spName = "Alice";
        std::string error;
        main.runCommandList(std::string(reinterpret_cast<const char*>(data), size), error);
        // A few frames and seconds, so waits and clocks the list started run too.
        for (int i = 0; i < 4; ++i) {
            platform::Clock::advanceMs(1000);
            platform::FrameClock::instance().tickFrames(30);
        }
    }
    Animate::resetForTests();
    platform::FrameClock::instance().resetForTests();
    return 0;
}

#include "GameReferee.hpp"

#include "foundation/RM.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/services/VX_HeadlessMain.hpp"

#include <mutex>

namespace vxserver {

namespace {
// Frames a replay may tick for its waiting commands; a battle list ends long before.
constexpr int kMaxFrames = 100000;
std::mutex replayMutex;
}  // namespace

server::requests::BattleOutcome GameReferee::replay(const std::string& commandList) {
    std::lock_guard lock(replayMutex);
    // What the rules trace of a battle played again (missing art, skipped commands) tells the
    // server's operator nothing.
    platform::setTraceQuiet(true);
    server::requests::BattleOutcome outcome;
    // The battle's own clocks (turn clock, drop allowance) run on its frames, as in every
    // headless run: a replay never waits for the machine's time.
    platform::Clock::useManualTime(0);
    platform::Clock::setAdvancePerFrame(true);
    try {
        VX_HeadlessMain main;
        // Only watching: nobody starts a turn after the last recorded command.
        main.replaying = true;
        std::string error;
        if (!main.runCommandList(commandList, error)) {
            outcome.error = "damaged command list: " + error;
        } else {
            // Once the battle is over its outcome is known: what is still queued after it (the
            // result's pacing, a leaver's drop) changes nothing of it.
            for (int i = 0; i < kMaxFrames && main.engine && main.engine->queueRunning() && !main.engine->gameOver; ++i)
                platform::FrameClock::instance().tick();
            if (!main.engine || !main.engine->gameStarted) {
                outcome.error = "the battle did not start";
            } else {
                outcome.ended = main.engine->gameOver;
                for (const auto& player : main.engine->players)
                    outcome.results.push_back(player->gameResult == 1 ? 1 : 0);
            }
        }
        main.endGame();
    } catch (const std::exception& e) {
        outcome = {};
        outcome.error = std::string("the replay failed: ") + e.what();
    }
    // What the battle released is freed now, before another replay's frames run.
    RM::flushDeferredReleases();
    platform::Clock::setAdvancePerFrame(false);
    platform::Clock::useRealTime();
    return outcome;
}

}  // namespace vxserver

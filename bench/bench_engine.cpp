// Replaying battles headless without animations: commands per second, and the time to
// rebuild a 300-command battle from its command list.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/Animate.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/services/VX_HeadlessMain.hpp"

namespace {

std::string startCommand() {
    std::string order;
    for (int i = 0; i < 50; ++i) order += (i ? "," : "") + std::to_string(i);
    std::string layout = "1011" + std::string(10, 'O') + "12" + std::string(13 * 9, 'O') + "20" +
                         std::string(10, 'O') + "2122";
    return "cT=sG|gId=-1|tT=0|pS=n:Alice;iB:0;sZ:0;t:0;c:0;vxCId:1;g1CId:5;g2CId:7;vxId:0,"
           "n:Bob;iB:0;sZ:1;t:1;c:1;vxCId:2;g1CId:6;g2CId:8;vxId:0|rTO=1,0|sS=" +
           order + "|sT=0,1|t=0|r=false|o=1|dE=1|mId=3|mT=0|mL=" + layout + "|hS=0";
}

// A battle of `commands` commands after the start: turns started and ended in turn,
// then a surrender.
std::string battleList(int commands) {
    std::string list = "<c>" + startCommand() + "</c>";
    for (int i = 0; i < commands - 1; ++i) list += i % 2 == 0 ? "<c>cT=sT|gId=-1</c>" : "<c>cT=eT|gId=-1</c>";
    list += "<c>cT=sP|gId=-1|playerId=0</c>";
    return list;
}

void setUp() {
    platform::setTraceQuiet(true);
    platform::Clock::useManualTime(0);
}

void runOnce(const std::string& list, benchmark::State& state) {
    VX_HeadlessMain main;
    std::string error;
    if (!main.runCommandList(list, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(main.engine->gameOver);
    main.endGame();
    platform::FrameClock::instance().tick();  // frees what the release deferred
}

void BM_ReplayCommands(benchmark::State& state) {
    setUp();
    const int commands = static_cast<int>(state.range(0));
    const std::string list = battleList(commands);
    for (auto _ : state) runOnce(list, state);
    state.SetItemsProcessed(state.iterations() * commands);
}
BENCHMARK(BM_ReplayCommands)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_Rebuild300CommandBattle(benchmark::State& state) {
    setUp();
    const std::string list = battleList(300);
    for (auto _ : state) runOnce(list, state);
}
BENCHMARK(BM_Rebuild300CommandBattle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

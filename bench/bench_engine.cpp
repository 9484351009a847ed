// Replaying battles headless without animations: commands per second, and the time to
// rebuild 300 commands of a real battle (attacks, spells, summons) from its command list.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/Animate.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "shell/BattleCommand.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/gridObjects/attackers/VX_UnitRoster.hpp"
#include "vx/services/VX_Text.hpp"
#include "view/VX_GameViewClasses.hpp"
#include "vx/services/VX_HeadlessMain.hpp"

namespace {

// The battles run with the drawn pieces, as the program does.
[[maybe_unused]] const bool piecesInstalled = (VX_GameViewClasses::installPieces(), true);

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

// Frames a rebuilt list may tick to let waiting commands finish.
constexpr int kMaxIdleFrames = 100000;
constexpr int kRealBattlePlayers = 6;
constexpr std::uint64_t kMaxSeeds = 50;

// The first `commands` commands of the first seeded battle of six computer players that
// runs that long: attacks, spells and summons as the battle had them.
std::string realBattleList(int commands) {
    for (std::uint64_t seed = 1; seed <= kMaxSeeds; ++seed) {
        shell::BattleOptions o;
        o.headless = true;
        o.seed = seed;
        o.players = kRealBattlePlayers;
        const auto r = shell::playBattle(o);
        std::size_t end = 0;
        int n = 0;
        for (std::size_t at = r.commandList.find("</c>"); at != std::string::npos && n < commands;
             at = r.commandList.find("</c>", at + 1)) {
            end = at + 4;
            ++n;
        }
        if (n == commands) return r.commandList.substr(0, end);
    }
    return "";
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The creatures the rebuilt battle summoned, read from its game log.
int summonsIn(const VX_Engine& engine) {
    int n = 0;
    for (const auto& entry : engine.log->gameLogEntries) {
        const std::string line = vxtext::htmlToPlain(entry);
        for (const auto& c : VX_UnitRoster::classes())
            if (c.family == VX_UnitRoster::CREATURE && line.find(" casts " + c.unitName + " on (") != std::string::npos)
                ++n;
    }
    return n;
}

// Rebuilds the list as a watched replay does: the computer players never act, and the
// frames run until the commands that wait on them are done. Gives the summons counted.
int rebuild(const std::string& list, benchmark::State& state, bool countSummons) {
    VX_HeadlessMain main;
    main.replaying = true;
    std::string error;
    if (!main.runCommandList(list, error)) state.SkipWithError(error.c_str());
    for (int i = 0; i < kMaxIdleFrames && main.engine && main.engine->queueRunning(); ++i)
        platform::FrameClock::instance().tick();
    const int summons = countSummons && main.engine ? summonsIn(*main.engine) : 0;
    main.endGame();
    platform::FrameClock::instance().tick();  // frees what the release deferred
    return summons;
}

void BM_Rebuild300CommandBattle(benchmark::State& state) {
    setUp();
    const std::string list = realBattleList(300);
    if (list.empty()) {
        state.SkipWithError("no seeded battle ran to 300 commands");
        return;
    }
    for (auto _ : state) rebuild(list, state, false);
    state.counters["actions"] = count(list, "|cT=uA|");
    state.counters["spells"] = count(list, "|aT=S|");
    state.counters["summons"] = rebuild(list, state, true);
}
BENCHMARK(BM_Rebuild300CommandBattle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

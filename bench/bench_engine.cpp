// Replaying battles headless without animations: commands per second, and the time to
// rebuild 300 commands of a real battle (attacks, spells, summons) from its command list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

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

// Headless battles of four computer players as `vexmoor battle --headless` plays them, with
// the work of what nobody sees (text layout, wall pictures) left out and, side by side in the
// same run, done as a shown battle would. Each iteration plays one seed both ways, in turn
// first, and fails when the two digests differ. Counters: the median processor time of a
// battle each way in milliseconds and their ratio.
// The processor time of the calling thread: what a busy machine leaves out.
double cpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_HeadlessBattleUnseenAgainstShown(benchmark::State& state) {
    setUp();
    std::vector<double> unseen, shown;
    std::uint64_t seed = 0;
    auto play = [](std::uint64_t s, bool leaveOut, std::vector<double>& times) {
        shell::BattleOptions o;
        o.headless = true;
        o.seed = s;
        o.players = 4;
        o.unseen = leaveOut;
        const double t0 = cpuMilliseconds();
        auto r = shell::playBattle(o);
        times.push_back(cpuMilliseconds() - t0);
        platform::FrameClock::instance().tick();  // frees what the release deferred
        return r.digest;
    };
    for (auto _ : state) {
        const std::uint64_t s = seed++ % 20 + 1;
        const bool unseenFirst = seed % 2 == 0;
        std::string a, b;
        if (unseenFirst) {
            a = play(s, true, unseen);
            b = play(s, false, shown);
        } else {
            b = play(s, false, shown);
            a = play(s, true, unseen);
        }
        if (a != b) {
            state.SkipWithError(("seed " + std::to_string(s) + ": the digests differ").c_str());
            return;
        }
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double u = median(unseen), w = median(shown);
    state.counters["unseenMs"] = u;
    state.counters["shownMs"] = w;
    state.counters["ratio"] = w > 0 ? u / w : 0;
}
BENCHMARK(BM_HeadlessBattleUnseenAgainstShown)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();

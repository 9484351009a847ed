// The computer player: the time to judge one turn's position in the middle of a battle
// (six heroes and a few creatures on the board), every whole turn of many seeded battles
// (median, 99th percentile and slowest), and a whole two-player battle played headless
// from its start to its winner.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/Animate.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "shell/BattleCommand.hpp"
#include "vx/VX_AI_Player.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/ai/VX_AIPlayerBrain.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "view/VX_GameViewClasses.hpp"
#include "vx/services/VX_HeadlessMain.hpp"

namespace {

// The battles run with the drawn pieces, as the program does.
[[maybe_unused]] const bool piecesInstalled = (VX_GameViewClasses::installPieces(), true);

constexpr int kHeroes = 6;
constexpr int kMinCreatures = 2;

void setUp() {
    platform::setTraceQuiet(true);
    platform::Clock::useManualTime(0);
}

struct Census {
    int heroes = 0;
    int creatures = 0;
};

Census census(const VX_Engine& e) {
    Census c;
    for (const auto& u : e.unitsInPlay) {
        const auto* unit = dynamic_cast<const VX_Unit*>(u.get());
        if (!unit || unit->isDefeated()) continue;
        (unit->isThaumarch() || unit->isGuardian() ? c.heroes : c.creatures)++;
    }
    return c;
}

// A battle cut at the start of a computer player's turn with every hero standing and
// creatures summoned: the first such cut among a few seeds.
std::string midGameList() {
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
        for (int turns = 3; turns < 12; ++turns) {
            shell::BattleOptions o;
            o.headless = true;
            o.seed = seed;
            o.turnLimit = turns;
            const auto r = shell::playBattle(o);
            if (r.finished) break;
            VX_HeadlessMain main;
            main.replaying = true;
            std::string error;
            if (!main.runCommandList(r.commandList, error) || !main.engine) continue;
            const Census c = census(*main.engine);
            if (c.heroes == kHeroes && c.creatures >= kMinCreatures) return r.commandList;
        }
    }
    return "";
}

void BM_PlanOneTurnMidGame(benchmark::State& state) {
    setUp();
    const std::string list = midGameList();
    if (list.empty()) {
        state.SkipWithError("no mid-game position found");
        return;
    }
    VX_HeadlessMain main;
    main.replaying = true;  // the computer player waits: only the judgement is timed
    std::string error;
    main.runCommandList(list, error);
    auto* player = main.engine ? dynamic_cast<VX_AI_Player*>(main.engine->playerTakingTurn().get()) : nullptr;
    if (!player) {
        state.SkipWithError("no computer player takes the turn");
        return;
    }
    VX_AIPlayerBrain brain;
    VX_AITurn& turn = brain.turnFor(*player);
    for (auto _ : state) {
        turn.prepareTurnData();
        benchmark::DoNotOptimize(turn.availableActions.size());
    }
    state.counters["units"] = static_cast<double>(main.engine->unitsInPlay.size());
}
BENCHMARK(BM_PlanOneTurnMidGame)->Unit(benchmark::kMillisecond);

void BM_WholeTwoPlayerBattle(benchmark::State& state) {
    setUp();
    std::uint64_t seed = 1;
    int turns = 0;
    int battles = 0;
    for (auto _ : state) {
        shell::BattleOptions o;
        o.headless = true;
        o.seed = seed++;
        const auto r = shell::playBattle(o);
        turns += r.turns;
        ++battles;
        benchmark::DoNotOptimize(r.digest);
    }
    state.counters["turns"] = benchmark::Counter(turns / static_cast<double>(battles));
}
// Every turn of the battles of seeds 1 to N, each timed whole (planning, its commands and
// the frames between them): the figures are of the turns, not of the iterations, in wall
// time and (cpu_) in the thread's processor time, which a busy machine does not inflate.
void BM_TurnsOfSeededBattles(benchmark::State& state) {
    setUp();
    const auto battles = static_cast<std::uint64_t>(state.range(0));
    std::vector<double> turns;
    std::vector<double> cpu;
    for (auto _ : state) {
        turns.clear();
        cpu.clear();
        for (std::uint64_t seed = 1; seed <= battles; ++seed) {
            shell::BattleOptions o;
            o.headless = true;
            o.seed = seed;
            const auto r = shell::playBattle(o);
            turns.insert(turns.end(), r.turnMilliseconds.begin(), r.turnMilliseconds.end());
            cpu.insert(cpu.end(), r.turnCpuMilliseconds.begin(), r.turnCpuMilliseconds.end());
        }
    }
    if (turns.empty()) {
        state.SkipWithError("no turn was played");
        return;
    }
    auto report = [&](std::vector<double>& times, const std::string& prefix) {
        std::sort(times.begin(), times.end());
        auto at = [&](double share) {
            return times[static_cast<std::size_t>(share * static_cast<double>(times.size() - 1))];
        };
        state.counters[prefix + "median_ms"] = at(0.5);
        state.counters[prefix + "p99_ms"] = at(0.99);
        state.counters[prefix + "slowest_ms"] = times.back();
    };
    state.counters["turns"] = static_cast<double>(turns.size());
    report(turns, "");
    if (!cpu.empty()) report(cpu, "cpu_");
}
BENCHMARK(BM_TurnsOfSeededBattles)->Arg(100)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK(BM_WholeTwoPlayerBattle)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

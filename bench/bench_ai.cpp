// The computer player: the time to judge one turn's position in the middle of a battle
// (six heroes and a few creatures on the board), every whole turn of many seeded battles
// of 2, 4 and 8 players (median, 99th percentile and slowest, first turns apart, beside
// the old risk path), and a whole two-player battle played headless from its start to
// its winner.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/Animate.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "shell/BattleCommand.hpp"
#include "view/VX_GameViewClasses.hpp"
#include "vx/VX_AI_Player.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/ai/VX_AIPlayerBrain.hpp"
#include "vx/ai/VX_AISearchShortcuts.hpp"
#include "vx/ai/VX_AITurn.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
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
// Seeds 1 to N, N from the benchmark's argument unless VX_BENCH_BATTLES names another
// (a quick look on a busy machine).
std::uint64_t battleCount(std::int64_t fallback) {
    if (const char* v = std::getenv("VX_BENCH_BATTLES"); v && std::atoll(v) > 0)
        return static_cast<std::uint64_t>(std::atoll(v));
    return static_cast<std::uint64_t>(fallback);
}

// The seeds to play: VX_BENCH_SEEDS lists them ("5,184,600-640") to profile chosen battles
// (those played before a seed warm the kept sight and reach as a whole run does), else 1 to N.
std::vector<std::uint64_t> battleSeeds(std::int64_t fallback) {
    std::vector<std::uint64_t> seeds;
    if (const char* v = std::getenv("VX_BENCH_SEEDS"); v && *v) {
        std::string list = v;
        std::size_t at = 0;
        while (at < list.size()) {
            const std::size_t end = std::min(list.find(',', at), list.size());
            const std::string item = list.substr(at, end - at);
            const std::size_t dash = item.find('-');
            const auto first = std::strtoull(item.c_str(), nullptr, 10);
            const auto last = dash == std::string::npos ? first : std::strtoull(item.c_str() + dash + 1, nullptr, 10);
            for (auto s = first; s >= 1 && s <= last; ++s) seeds.push_back(s);
            at = end + 1;
        }
        if (!seeds.empty()) return seeds;
    }
    for (std::uint64_t s = 1; s <= battleCount(fallback); ++s) seeds.push_back(s);
    return seeds;
}

// VX_BENCH_PATHS=new plays each seed with the shortcuts only (for a profile of them).
bool newPathOnly() {
    const char* v = std::getenv("VX_BENCH_PATHS");
    return v && std::string(v) == "new";
}

// VX_BENCH_OLD names shortcuts ("a,b", as aiSearchShortcuts names them): the old path then
// takes every shortcut but those, to measure one step side by side with the rest.
std::string oldPathWithout() {
    const char* v = std::getenv("VX_BENCH_OLD");
    return v ? std::string(v) : std::string();
}

// VX_BENCH_TURNS=N ends each battle after N turns (N = players: the first turns alone, to
// profile them without the rest of the battle).
int turnLimit() {
    const char* v = std::getenv("VX_BENCH_TURNS");
    return v && std::atoi(v) > 0 ? std::atoi(v) : shell::BattleOptions{}.turnLimit;
}

struct TurnTimes {
    std::vector<double> all;
    std::vector<double> first;  // each player's first turn
};

// The slowest turns of a run with their seeds and places, on the error stream, when
// VX_BENCH_WORST names how many (to pick the battles to profile); the old path's follow.
struct SlowTurn {
    double ms;
    std::uint64_t seed;
    std::size_t turn;
};

void printSlowest(std::vector<SlowTurn>& turns, int players, const char* path = "") {
    const char* v = std::getenv("VX_BENCH_WORST");
    const long long n = v ? std::atoll(v) : 0;
    if (n <= 0) return;
    std::sort(turns.begin(), turns.end(), [](const SlowTurn& a, const SlowTurn& b) { return a.ms > b.ms; });
    for (std::size_t i = 0; i < turns.size() && i < static_cast<std::size_t>(n); ++i)
        std::fprintf(stderr, "%sslow turn: players %d seed %llu turn %zu: %.2f ms\n", path, players,
                     static_cast<unsigned long long>(turns[i].seed), turns[i].turn + 1, turns[i].ms);
}

void reportTurns(benchmark::State& state, TurnTimes& t, const std::string& prefix) {
    auto report = [&](std::vector<double>& times, const std::string& name) {
        if (times.empty()) return;
        std::sort(times.begin(), times.end());
        auto at = [&](double share) {
            return times[static_cast<std::size_t>(share * static_cast<double>(times.size() - 1))];
        };
        state.counters[name + "median_ms"] = at(0.5);
        state.counters[name + "p99_ms"] = at(0.99);
        state.counters[name + "max_ms"] = times.back();
    };
    report(t.all, prefix);
    report(t.first, prefix + "first_");
}

// Every turn of the battles of seeds 1 to N with P computer players, each timed whole in
// the thread's processor time (planning, its commands and the frames between them), which
// a busy machine does not inflate: the figures are of the turns, not of the iterations.
// Each seed is played twice in a row: with every search shortcut that aiSearchShortcuts
// lists, and (old_) with all asked anew every time (or, with VX_BENCH_OLD, all but the
// shortcuts named), so both paths meet the same load; the two must play the same battle.
// own_thaumarchs_lost counts the battles' thaumarchs defeated by their own player.
void BM_ComputerPlayerTurns(benchmark::State& state) {
    setUp();
    const int players = static_cast<int>(state.range(0));
    const std::vector<std::uint64_t> seeds = battleSeeds(state.range(1));
    const std::uint64_t battles = seeds.size();
    const bool newOnly = newPathOnly();
    const std::string without = oldPathWithout();
    TurnTimes now, old;
    int lost = 0;
    int differing = 0;
    std::vector<SlowTurn> slow;
    std::vector<SlowTurn> oldSlow;
    for (auto _ : state) {
        slow.clear();
        oldSlow.clear();
        now = {};
        old = {};
        lost = 0;
        differing = 0;
        for (const std::uint64_t seed : seeds) {
            std::string digest;
            for (const bool gather : {true, false}) {
                if (!gather && newOnly) break;
                if (gather || without.empty())
                    useAISearchShortcuts(gather);
                else
                    useAISearchShortcutsBut(without);
                shell::BattleOptions o;
                o.headless = true;
                o.seed = seed;
                o.players = players;
                o.turnLimit = turnLimit();
                const auto r = shell::playBattle(o);
                TurnTimes& t = gather ? now : old;
                const auto& cpu = r.turnCpuMilliseconds;
                t.all.insert(t.all.end(), cpu.begin(), cpu.end());
                t.first.insert(t.first.end(), cpu.begin(),
                               cpu.begin() + std::min<std::ptrdiff_t>(players, static_cast<std::ptrdiff_t>(cpu.size())));
                if (gather) {
                    for (std::size_t i = 0; i < cpu.size(); ++i) slow.push_back({cpu[i], seed, i});
                    digest = r.digest;
                    lost += shell::thaumarchsLostToOwnPlayer(r.log);
                } else {
                    for (std::size_t i = 0; i < cpu.size(); ++i) oldSlow.push_back({cpu[i], seed, i});
                    if (r.digest != digest) {
                        ++differing;
                        std::fprintf(stderr, "paths differ: players %d seed %llu\n", players,
                                     static_cast<unsigned long long>(seed));
                    }
                }
            }
        }
        useAISearchShortcuts(true);
    }
    if (now.all.empty()) {
        state.SkipWithError("no turn was played");
        return;
    }
    state.counters["battles"] = static_cast<double>(battles);
    state.counters["turns"] = static_cast<double>(now.all.size());
    state.counters["own_thaumarchs_lost"] = lost;
    state.counters["paths_differing"] = differing;
    printSlowest(slow, players);
    printSlowest(oldSlow, players, "old ");
    reportTurns(state, now, "");
    reportTurns(state, old, "old_");
}
BENCHMARK(BM_ComputerPlayerTurns)
    ->ArgNames({"players", "battles"})
    ->Args({2, 1000})
    ->Args({4, 1000})
    ->Args({8, 1000})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK(BM_WholeTwoPlayerBattle)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

// The server's turn check of an asynchronous game: each command a player sends is checked by
// playing the game's whole record again with the battle rules, then the command after it.
// BM_TurnCheck/N checks one turn start after a record of N turns, so the figures show what a
// long game costs each command.
#include <benchmark/benchmark.h>

#include <string>

#include "GameReferee.hpp"
#include "core/VX_BuiltInMapData.hpp"

namespace {

// A start the rules can play (the map Solace whole, every card of the deck) for two members,
// accounts 1 and 2, then `turns` turns, each started and ended.
std::string recordOf(int turns) {
    const VX_BuiltInMapData& solace = VX_BuiltInMapData::all().front();
    std::string deck;
    for (int i = 0; i < 50; ++i) deck += (i ? "," : "") + std::to_string(i);
    std::string players;
    for (int seat = 0; seat < 2; ++seat)
        players += std::string(seat ? "," : "") + "n:P" + std::to_string(seat + 1) +
                   ";iB:0;sZ:0;t:" + std::to_string(seat) + ";c:0;vxCId:1;g1CId:5;g2CId:6;vxHId:0;g1HId:0;g2HId:0;vxId:" +
                   std::to_string(seat + 1);
    std::string list = std::string("<c>cT=sG|v=1.8.7|sZ=0|tT=0|dE=1|r=1|o=1|t=0|hS=2|mL=") + solace.layout +
                       "|mT=" + std::to_string(solace.tileset) + "|mP=2|mN=" + solace.name +
                       "|mId=" + std::to_string(solace.id) + "|pS=" + players + "|rTO=0,1|sS=" + deck + "|sT=0</c>";
    for (int t = 0; t < turns; ++t) list += "<c>cT=sT</c><c>cT=eT</c>";
    return list;
}

void BM_TurnCheck(benchmark::State& state) {
    const int turns = static_cast<int>(state.range(0));
    const std::string record = recordOf(turns);
    const std::int64_t onTurn = 1 + turns % 2;
    for (auto _ : state) {
        const std::string refusal = vxserver::GameReferee::turnRefusal(record, onTurn, "cT=sT");
        if (!refusal.empty()) {
            state.SkipWithError(refusal.c_str());
            break;
        }
        benchmark::DoNotOptimize(refusal);
    }
    state.counters["commands"] = 1 + 2.0 * turns;
}
BENCHMARK(BM_TurnCheck)->Arg(0)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The server's turn check of an asynchronous game: a command is checked on the game as the
// battle rules play its record. BM_TurnCheck/N plays on after a record of N turns, one command
// after the other as a game goes, each appended once checked: the check keeps the game's state
// from one command to the next. BM_TurnCheckTwoGames/N checks two such games in turn, so that
// each check plays its game's whole record again, as for the first command after another game's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "GameReferee.hpp"
#include "core/VX_BuiltInMapData.hpp"

namespace {

// A start the rules can play (the map Solace whole, every card of the deck) for two members,
// accounts `first` and the one after it, then `turns` turns, each started and ended.
std::string recordOf(int turns, std::int64_t first) {
    const VX_BuiltInMapData& solace = VX_BuiltInMapData::all().front();
    std::string deck;
    for (int i = 0; i < 50; ++i) deck += (i ? "," : "") + std::to_string(i);
    std::string players;
    for (int seat = 0; seat < 2; ++seat)
        players += std::string(seat ? "," : "") + "n:P" + std::to_string(seat + 1) +
                   ";iB:0;sZ:0;t:" + std::to_string(seat) + ";c:0;vxCId:1;g1CId:5;g2CId:6;vxHId:0;g1HId:0;g2HId:0;vxId:" +
                   std::to_string(first + seat);
    std::string list = std::string("<c>cT=sG|v=1.8.7|sZ=0|tT=0|dE=1|r=1|o=1|t=0|hS=2|mL=") + solace.layout +
                       "|mT=" + std::to_string(solace.tileset) + "|mP=2|mN=" + solace.name +
                       "|mId=" + std::to_string(solace.id) + "|pS=" + players + "|rTO=0,1|sS=" + deck + "|sT=0</c>";
    for (int t = 0; t < turns; ++t) list += "<c>cT=sT</c><c>cT=eT</c>";
    return list;
}

// A game being played: the next command is the on-turn player's turn start or end.
struct Game {
    Game(int turns, std::int64_t first) : record(recordOf(turns, first)), first(first), onTurn(first + turns % 2) {}
    // Checks the next command and appends it; false (with the refusal) when it was refused.
    bool playNext(std::string& refusal) {
        const std::string command = started ? "cT=eT" : "cT=sT";
        refusal = vxserver::GameReferee::turnRefusal(record, onTurn, command);
        if (!refusal.empty()) return false;
        record += "<c>" + command + "</c>";
        if (started) onTurn = onTurn == first ? first + 1 : first;
        started = !started;
        return true;
    }
    std::string record;
    std::int64_t first, onTurn;
    bool started = false;
};

void BM_TurnCheck(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)), 1);
    std::string refusal;
    for (auto _ : state)
        if (!game.playNext(refusal)) {
            state.SkipWithError(refusal.c_str());
            break;
        }
}
BENCHMARK(BM_TurnCheck)->Arg(0)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_TurnCheckTwoGames(benchmark::State& state) {
    // Two games of other players: neither's state stands for the other's record.
    Game games[2] = {Game(static_cast<int>(state.range(0)), 1), Game(static_cast<int>(state.range(0)), 3)};
    std::string refusal;
    int next = 0;
    for (auto _ : state) {
        if (!games[next].playNext(refusal)) {
            state.SkipWithError(refusal.c_str());
            break;
        }
        next = 1 - next;
    }
}
BENCHMARK(BM_TurnCheckTwoGames)->Arg(0)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

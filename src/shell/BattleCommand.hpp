#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace shell {

struct BattleOptions {
    bool headless = false;
    std::uint64_t seed = 1;
    int map = 1;
    int players = 2;
    std::string out;
    // Turns after which the battle ends as a draw.
    int turnLimit = 400;
};

// What one battle between computer players came to.
struct BattleResult {
    bool finished = false;  // a winner was found (false: the turn limit ended it)
    std::string winner;     // the winners' names, joined by " and "
    int turns = 0;
    std::string commandList;
    std::string digest;
    std::string log;  // the game log as plain text, one entry a line
    // The wall time of each turn in milliseconds, from the end of the turn before (or the
    // start) to the frame that recorded its end: what the benchmarks read.
    std::vector<double> turnMilliseconds;
    // The same turns in the processor time of this thread: what a busy machine leaves out.
    std::vector<double> turnCpuMilliseconds;
};

// Battle maps the command knows, by id, with room for eight parties.
int battleMapCount();

// Plays a battle between computer players to its end without a window: every frame is
// ticked at once, so a seed gives the same battle on every machine.
BattleResult playBattle(const BattleOptions& options);

// `vexmoor battle --headless`: prints the game log and the winner, writes the command
// list to the --out file. Returns the process exit status.
int runBattle(const BattleOptions& options, std::ostream& out, std::ostream& err);

}  // namespace shell

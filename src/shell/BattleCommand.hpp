#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace shell {

struct BattleOptions {
    bool headless = false;
    std::uint64_t seed = 1;
    // 1 to 14: a built-in map by its place in the list; 0 draws one with room for everyone.
    int map = 0;
    int players = 2;
    std::string out;
    // Where the computer players' thought log goes (nowhere when empty).
    std::string thoughts;
    // Turns after which the battle ends as a draw.
    int turnLimit = 400;
    // Leaves out the work of what nobody sees (text layout, wall pictures); off plays the
    // battle as a shown one would, for comparing the two.
    bool unseen = true;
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

// The built-in maps the command draws from.
int battleMapCount();

// The start command of a battle with the seed's draws; the 1-based seat (0: none) is
// played by a person of the given name, the others by computer players.
std::string battleStartText(const BattleOptions& options, int seat, const std::string& person);

// Plays a battle between computer players to its end without a window: every frame is
// ticked at once, so a seed gives the same battle on every machine.
BattleResult playBattle(const BattleOptions& options);

// How many thaumarchs the plain game log shows defeated by their own player: defeated
// right after an attack, cast or ability use of that player's, within one turn.
int thaumarchsLostToOwnPlayer(const std::string& log);

// `vexmoor battle --headless`: prints the game log and the winner, writes the command
// list to the --out file. Returns the process exit status.
int runBattle(const BattleOptions& options, std::ostream& out, std::ostream& err);

}  // namespace shell

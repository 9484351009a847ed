/*
 * Plays battles between computer players without a window and reports them on the command line.
 * runBattle checks the options, routes the thought log and calls playBattle, which seeds the
 * generator, picks a map, queues the start command and ticks the frame clock until there is a
 * winner, the turn limit or a stall. Turns are counted by scanning the growing command list for
 * turn-end marks. The exit status and the draw messages come from the result's turns and finished
 * fields.
 */
#include "shell/BattleCommand.hpp"

#include <array>
#include <chrono>
#include <ctime>
#include <fstream>
#include <ostream>
#include <string_view>
#include <vector>

#include "foundation/Utils.hpp"
#include "core/VX_BuiltInMapData.hpp"
#include "shell/VX_SP_MapList.hpp"
#include "shell/VX_StartCommand.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Headless.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Trace.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_StateDump.hpp"
#include "vx/services/VX_Fields.hpp"
#include "view/VX_GameViewClasses.hpp"
#include "vx/services/VX_HeadlessMain.hpp"
#include "vx/services/VX_Text.hpp"

namespace shell {

namespace {

// The message in runBattle spells these limits out as "2 to 8", so change both together.
constexpr int kMinPlayers = 2;
constexpr int kMaxPlayers = 8;
// Frames without a new command after which a battle counts as stuck.
constexpr int kStallFrames = 4000;

// The map of the battle: the one asked for, or one drawn at random from the built-in
// maps with room for every player.
MapItem chooseMap(const BattleOptions& o) {
    // Callers must have set the seed, and a map number must be in range: 1 is index 0, and nothing
    // here checks the upper end. Drawing needs at least one map with enough room, as front() has
    // no meaning on an empty list.
    const VX_SP_MapList maps;
    if (o.map >= 1) return maps.mapList()[static_cast<std::size_t>(o.map - 1)];
    std::vector<MapItem> fitting;
    for (const MapItem& m : maps.mapList())
        if (m.maxPlayers >= o.players) fitting.push_back(m);
    return Utils::shuffleArray(fitting).front();
}

// The start command a host would write; seat (1-based, 0 for none) is the person's party.
FlatRecord startRecord(const BattleOptions& o, const MapItem& map, int seat, const std::string& person) {
    std::vector<VX_StartCommand::Party> parties;
    for (int i = 0; i < o.players; ++i) {
        // Seats count from 1, so seat 0 matches no party and leaves every one to the computer,
        // named "Bot 1", "Bot 2" and so on.
        const bool personSeat = i + 1 == seat;
        parties.push_back({personSeat ? person : "Bot " + std::to_string(i + 1), !personSeat});
    }
    return VX_StartCommand::build(parties, map, {});
}

// Counts the turn ends recorded after `from` and moves `from` past the last one found.
std::size_t countNewTurnEnds(const std::string& list, std::size_t& from) {
    static const std::string kEnd = "<c>cT=eT|";
    std::size_t n = 0;
    // When no further mark is found, from stays put, so a mark still incomplete at the end of the
    // list is found by a later call.
    for (std::size_t at = list.find(kEnd, from); at != std::string::npos; at = list.find(kEnd, from)) {
        ++n;
        from = at + kEnd.size();
    }
    return n;
}

std::string plainLog(const VX_Engine& engine) {
    std::string out;
    int n = 0;
    for (const auto& entry : engine.log->gameLogEntries) {
        ++n;
        out += vxtext::htmlToPlain("<b>" + Utils::formatNumDigits(n, 3) + ": </b>" + entry) + "\n";
    }
    return out;
}

}  // namespace

// Walks the log and remembers whose action came last. "003: Ann's Wizard casts Fireball" makes Ann
// the actor, and a following "004: Ann's Sorceress is defeated!" counts one; with Bob's Sorceress
// it would not. The actor stays after a defeat, so several losses from one action all count, and a
// turn line clears it.
int thaumarchsLostToOwnPlayer(const std::string& log) {
    static const std::array<std::string_view, 4> thaumarchs = {"Fighter Mage", "Sorceress", "Summoner", "Wizard"};
    constexpr std::string_view owned = "'s ";
    constexpr std::string_view defeated = " is defeated!";
    int lost = 0;
    // A view into log, which stays unchanged throughout, so it remains good from line to line.
    std::string_view actor;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        std::string_view line(log.data() + start, end - start);
        start = end + 1;
        // "012: " numbers every line.
        if (const std::size_t colon = line.find(": "); colon != std::string_view::npos) line.remove_prefix(colon + 2);
        const std::size_t mark = line.find(owned);
        const std::string_view owner = mark == std::string_view::npos ? std::string_view() : line.substr(0, mark);
        if (line.find(" turn has ") != std::string_view::npos) {
            actor = {};
        } else if (line.find(" attacks ") != std::string_view::npos || line.find(" casts ") != std::string_view::npos ||
                   line.find(" uses ") != std::string_view::npos) {
            actor = owner;
        } else if (!owner.empty() && !actor.empty() && owner == actor && line.size() > defeated.size() &&
                   line.substr(line.size() - defeated.size()) == defeated) {
            // What lies between the owner's mark and the ending: "Ann's Sorceress is defeated!"
            // has 28 characters, less 13, 3 and 3 leaves the 9 of "Sorceress".
            const std::string_view unit = line.substr(mark + owned.size(), line.size() - defeated.size() - mark - owned.size());
            for (std::string_view t : thaumarchs)
                if (unit == t) ++lost;
        }
    }
    return lost;
}

// The processor time of the calling thread in milliseconds.
double threadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int battleMapCount() {
    return static_cast<int>(VX_BuiltInMapData::all().size());
}

// Seeds before the map is drawn, as playBattle does, so the same options give the same map in
// both.
std::string battleStartText(const BattleOptions& o, int seat, const std::string& person) {
    platform::Random::setSeed(o.seed);
    const MapItem map = chooseMap(o);
    return Utils::objectToString(startRecord(o, map, seat, person));
}

// An engine that never came up gives an empty result, and runBattle takes the empty command list
// as a battle that did not start. A stall is reported as turns = -1.
BattleResult playBattle(const BattleOptions& o) {
    BattleResult result;
    // The battle's pieces are the drawn ones, as in the window, though nothing shows them.
    VX_GameViewClasses::installPieces();
    const platform::NothingShown unseen(o.unseen);
    // Must come before chooseMap, whose draw is part of what the seed decides.
    platform::Random::setSeed(o.seed);
    const MapItem map = chooseMap(o);
    VX_HeadlessMain main;
    main.spName = "Observer";
    main.addToCommandQue(Utils::objectToString(startRecord(o, map, 0, "")));
    auto& clock = platform::FrameClock::instance();
    std::size_t scanned = 0;
    std::size_t turnEnds = 0;
    std::size_t lastLength = 0;
    int quietFrames = 0;
    using TurnClock = std::chrono::steady_clock;
    TurnClock::time_point turnStart = TurnClock::now();
    double turnCpuStart = threadCpuMilliseconds();
    while (main.engine && !main.engine->gameOver) {
        // Two turn ends found in one frame add 2 to the count but one entry to each time list.
        if (const std::size_t ended = countNewTurnEnds(main.list, scanned)) {
            const TurnClock::time_point now = TurnClock::now();
            result.turnMilliseconds.push_back(std::chrono::duration<double, std::milli>(now - turnStart).count());
            turnStart = now;
            const double cpu = threadCpuMilliseconds();
            result.turnCpuMilliseconds.push_back(cpu - turnCpuStart);
            turnCpuStart = cpu;
            turnEnds += ended;
        }
        if (static_cast<int>(turnEnds) >= o.turnLimit) break;
        // Any growth of the command list resets the count, so a long turn that still gives
        // commands is no stall.
        quietFrames = main.list.size() == lastLength ? quietFrames + 1 : 0;
        lastLength = main.list.size();
        if (quietFrames > kStallFrames) break;
        clock.tick();
    }
    if (!main.engine) return result;
    const VX_Engine& engine = *main.engine;
    result.turns = static_cast<int>(turnEnds);
    result.finished = engine.gameOver;
    for (std::size_t i = 0; i < engine.winnerNames.size(); ++i)
        result.winner += (i ? " and " : "") + engine.winnerNames[i];
    result.commandList = main.list;
    result.digest = VX_StateDump::digest(engine);
    result.log = plainLog(engine);
    if (!result.finished && quietFrames > kStallFrames) result.turns = -1;
    return result;
}

// Returns 2 for refused options or a file that cannot be written, 4 when the battle did not start,
// 5 when it stalled, and 0 otherwise, a draw by the turn limit included.
int runBattle(const BattleOptions& o, std::ostream& out, std::ostream& err) {
    if (!o.headless) {
        err << "vexmoor battle: only --headless battles are available\n";
        return 2;
    }
    if (o.players < kMinPlayers || o.players > kMaxPlayers) {
        err << "vexmoor battle: --players must be 2 to 8\n";
        return 2;
    }
    // 0 passes, as it asks for a drawn map; chooseMap then looks for room itself, so the check
    // below is for a named map.
    if (o.map < 0 || o.map > battleMapCount()) {
        err << "vexmoor battle: --map must be 1 to " << battleMapCount() << "\n";
        return 2;
    }
    if (o.map >= 1) {
        const auto& data = VX_BuiltInMapData::all()[static_cast<std::size_t>(o.map - 1)];
        if (o.players > data.maxPlayers) {
            err << "vexmoor battle: " << data.name << " has room for " << data.maxPlayers << " players\n";
            return 2;
        }
    }
    // The developer trace is kept quiet; the computer players' thought log goes only to the
    // file asked for.
    std::ofstream thoughts;
    if (!o.thoughts.empty()) {
        // Opened before the battle, so that a bad path is reported without playing first.
        thoughts.open(o.thoughts, std::ios::binary);
        if (!thoughts) {
            err << "vexmoor battle: cannot write " << o.thoughts << "\n";
            return 2;
        }
    }
    platform::setTraceQuiet(true);
    VX_Log::ThoughtSink previous;
    if (thoughts.is_open())
        previous = VX_Log::setThoughtSink([&thoughts](std::string_view line) { thoughts << line << '\n'; });
    const BattleResult r = playBattle(o);
    // The sink refers to the local stream, so the previous one must be back before this function
    // returns.
    if (thoughts.is_open()) VX_Log::setThoughtSink(std::move(previous));
    platform::setTraceQuiet(false);
    if (r.commandList.empty()) {
        err << "vexmoor battle: the battle did not start\n";
        return 4;
    }
    out << r.log;
    if (r.finished)
        out << "Winner: " << (r.winner.empty() ? "nobody" : r.winner) << "\n";
    else if (r.turns < 0)
        out << "Draw: the battle stopped advancing\n";
    else
        out << "Draw: the turn limit of " << o.turnLimit << " turns was reached\n";
    out << "Turns: " << (r.turns < 0 ? 0 : r.turns) << "\n";
    out << "Digest: " << r.digest << "\n";
    if (!o.out.empty()) {
        std::ofstream file(o.out, std::ios::binary);
        // A file that did not open fails here too, as writing to it leaves the stream in error.
        // The log and digest are already printed by then.
        if (!(file << r.commandList)) {
            err << "vexmoor battle: cannot write " << o.out << "\n";
            return 2;
        }
    }
    return r.turns < 0 ? 5 : 0;
}

}  // namespace shell

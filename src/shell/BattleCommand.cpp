#include "shell/BattleCommand.hpp"

#include <array>
#include <chrono>
#include <ctime>
#include <fstream>
#include <ostream>
#include <vector>

#include "foundation/Utils.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Trace.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_StateDump.hpp"
#include "vx/services/VX_Fields.hpp"
#include "vx/services/VX_HeadlessMain.hpp"
#include "vx/services/VX_Text.hpp"

namespace shell {

namespace {

constexpr int kMinPlayers = 2;
constexpr int kMaxPlayers = 8;
constexpr int kDeckSize = 50;
constexpr int kLargeDeckSize = 100;  // more than four players
constexpr int kMusicTracks = 2;
// Frames without a new command after which a battle counts as stuck.
constexpr int kStallFrames = 4000;
constexpr int kMageClasses[] = {1, 2, 3, 4};
constexpr int kGuardianClasses[] = {5, 6, 7, 8, 9, 10, 11, 12, 13};

struct BattleMap {
    int id;
    int tileset;
    // 11 rows of 13 cells separated by spaces: "O" open, "X" wall, a start zone as its
    // position digit and its slot digit.
    std::array<const char*, VX_Grid::gridHeight> rows;
};

// Eight start positions around the edges, three slots each side by side.
const BattleMap kMaps[] = {
    {1,
     0,
     {"10 11 12 O O O O O O O 20 21 22", "O O O O O O O O O O O O O", "O O O X O O O O O X O O O",
      "30 O O O O O X O O O O O 40", "31 O O O O O O O O O O O 41", "32 O O X O O O O O X O O 42",
      "O O O O O O O O O O O O O", "O O O X O O O O O X O O O", "50 O O O O O X O O O O O 60",
      "51 O O O O O O O O O O O 61", "52 70 71 72 O O O O O 80 81 82 62"}},
    {2,
     3,
     {"10 11 12 O O O O O O O 20 21 22", "O O O O O O O O O O O O O", "O O O O O O O O O O O O O",
      "30 O O O X X O X X O O O 40", "31 O O O O O O O O O O O 41", "32 O O O O O O O O O O O 42",
      "O O O O O O O O O O O O O", "O O O O X X O X X O O O O", "50 O O O O O O O O O O O 60",
      "51 O O O O O O O O O O O 61", "52 70 71 72 O O O O O 80 81 82 62"}},
};

std::string layoutOf(const BattleMap& map) {
    std::string out;
    for (const char* row : map.rows)
        for (const char* c = row; *c; ++c)
            if (*c != ' ') out += *c;
    return out;
}

std::string joinInts(const std::vector<int>& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s;
}

std::vector<int> permutation(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return Utils::shuffleArray(v);
}

// The start command a host would write: parties, zones, turn order, deck and music orders
// all drawn from the seeded random source.
FlatRecord startRecord(const BattleOptions& o, const BattleMap& map) {
    const std::vector<int> zones = permutation(kMaxPlayers);
    std::string ps;
    for (int i = 0; i < o.players; ++i) {
        const std::vector<int> mages(std::begin(kMageClasses), std::end(kMageClasses));
        const std::vector<int> guardians =
            Utils::shuffleArray(std::vector<int>(std::begin(kGuardianClasses), std::end(kGuardianClasses)));
        const int mage = Utils::shuffleArray(mages).front();
        const int base = 100 + 3 * i;
        ps += (i ? "," : "");
        ps += "n:Bot " + std::to_string(i + 1) +
              ";iB:1;sZ:" + std::to_string(zones[static_cast<std::size_t>(i)]) + ";t:" + std::to_string(i) +
              ";c:" + std::to_string(i) + ";vxCId:" + std::to_string(mage) +
              ";vxHId:" + std::to_string(base + 1) + ";g1CId:" + std::to_string(guardians[0]) +
              ";g2CId:" + std::to_string(guardians[1]) + ";g1HId:" + std::to_string(base + 2) +
              ";g2HId:" + std::to_string(base + 3) + ";vxId:0";
    }
    FlatRecord sg;
    sg.set("cT", "sG");
    sg.set("gId", -1);
    sg.set("tT", 0);
    sg.set("pS", ps);
    sg.set("rTO", joinInts(permutation(o.players)));
    sg.set("sS", joinInts(permutation(o.players > 4 ? kLargeDeckSize : kDeckSize)));
    sg.set("sT", joinInts(permutation(kMusicTracks)));
    sg.set("t", 0);
    sg.set("r", false);
    sg.set("o", 1);
    sg.set("dE", 1);
    sg.set("mId", map.id);
    sg.set("mT", map.tileset);
    sg.set("mL", layoutOf(map));
    sg.set("hS", 0);
    return sg;
}

// Counts the turn ends recorded after `from` and moves `from` past the last one found.
std::size_t countNewTurnEnds(const std::string& list, std::size_t& from) {
    static const std::string kEnd = "<c>cT=eT|";
    std::size_t n = 0;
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

// The processor time of the calling thread in milliseconds.
double threadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int battleMapCount() {
    return static_cast<int>(std::size(kMaps));
}

BattleResult playBattle(const BattleOptions& o) {
    BattleResult result;
    platform::Random::setSeed(o.seed);
    const BattleMap& map = kMaps[static_cast<std::size_t>((o.map - 1) % battleMapCount())];
    VX_HeadlessMain main;
    main.spName = "Observer";
    main.addToCommandQue(Utils::objectToString(startRecord(o, map)));
    auto& clock = platform::FrameClock::instance();
    std::size_t scanned = 0;
    std::size_t turnEnds = 0;
    std::size_t lastLength = 0;
    int quietFrames = 0;
    using TurnClock = std::chrono::steady_clock;
    TurnClock::time_point turnStart = TurnClock::now();
    double turnCpuStart = threadCpuMilliseconds();
    while (main.engine && !main.engine->gameOver) {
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

int runBattle(const BattleOptions& o, std::ostream& out, std::ostream& err) {
    if (!o.headless) {
        err << "vexmoor battle: only --headless battles are available\n";
        return 2;
    }
    if (o.players < kMinPlayers || o.players > kMaxPlayers) {
        err << "vexmoor battle: --players must be 2 to 8\n";
        return 2;
    }
    if (o.map < 1 || o.map > battleMapCount()) {
        err << "vexmoor battle: --map must be 1 to " << battleMapCount() << "\n";
        return 2;
    }
    // The computer players' thought log also goes to the developer trace.
    platform::setTraceQuiet(true);
    const BattleResult r = playBattle(o);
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
        if (!(file << r.commandList)) {
            err << "vexmoor battle: cannot write " << o.out << "\n";
            return 2;
        }
    }
    return r.turns < 0 ? 5 : 0;
}

}  // namespace shell

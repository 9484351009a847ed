/*
 * Builds the text records that start a battle and provides a fixture that runs a headless engine
 * on clocks the test moves by hand. A BattleSpec with its PlayerSpecs is turned by playerRecord
 * and startRecord into one flat record, which a test serialises and puts into the controller's
 * command queue. EngineTest resets the shared clocks and animations around each test, but creates
 * no controller: makeMain must run before engine or logEntries is used. The small helpers at the
 * end write single commands and wrap several into one text.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Animate.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"
#include "vx/services/VX_HeadlessMain.hpp"
#include "vx/services/VX_Fields.hpp"
#include "vx/services/VX_Timing.hpp"

namespace vxtest {

struct PlayerSpec {
    PlayerSpec(std::string n, int z = 0, int t = 0, int c = 0) : name(std::move(n)), zone(z), team(t), color(c) {}
    std::string name;
    int zone = 0;  // 0-based start position
    int team = 0;  // 0-based, as the lobby writes it
    int color = 0;
    bool bot = false;
    std::int64_t vxId = 0;
    bool guardians = true;
    bool mage = true;
    std::string extra;  // more ";key:value" pairs
};

// A 143-cell layout: start positions 1..4 along the edges, a few walls.
inline std::string duelLayout() {
    // A start cell takes two characters, the position 1 to 4 and a running digit 0 to 2, while
    // other cells take one. Row 0 is thus 16 characters long but still 13 cells. The loop fills
    // plain rows first, so the special rows must be written after it.
    std::string rows[11];
    rows[0] = "1011" + std::string(10, 'O') + "12";  // (0,0) (1,0) (12,0)
    for (int r = 1; r < 10; ++r) rows[r] = std::string(13, 'O');
    rows[5] = "OOOOXXOXXOOOO";
    rows[3] = "30" + std::string(12, 'O');
    rows[4] = "31" + std::string(12, 'O');
    rows[6] = std::string(12, 'O') + "40";
    rows[7] = std::string(12, 'O') + "41";
    rows[8] = "32" + std::string(11, 'O') + "42";
    rows[10] = "20" + std::string(10, 'O') + "2122";  // (0,10) (11,10) (12,10)
    std::string out;
    for (auto& r : rows) out += r;
    return out;
}

// For 3 this gives "0,1,2"; zero or less gives an empty string.
inline std::string sequence(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(i);
    return s;
}

struct BattleSpec {
    std::vector<PlayerSpec> players;
    // Left empty, this becomes the players' indexes in seating order.
    std::string rTO;
    int turnTime = 0;
    int objective = 1;
    int teamOption = 0;
    int dice = 1;
    bool ranked = false;
    int gId = -1;
    std::string layout = duelLayout();
};

// Values are joined with colons and semicolons and are not escaped, and startRecord joins players
// with commas, so a name must hold none of these.
inline std::string playerRecord(const PlayerSpec& p) {
    std::string r = "n:" + p.name + ";iB:" + (p.bot ? "1" : "0") + ";sZ:" + std::to_string(p.zone) +
                    ";t:" + std::to_string(p.team) + ";c:" + std::to_string(p.color);
    if (p.mage) r += ";vxCId:1;vxHId:101";
    if (p.guardians) r += ";g1CId:5;g2CId:7;g1HId:102;g2HId:103";
    // The extra text follows directly, so it has to begin with its own semicolon.
    r += ";vxId:" + std::to_string(p.vxId) + p.extra;
    return r;
}

inline FlatRecord startRecord(const BattleSpec& spec) {
    FlatRecord sg;
    sg.set("cT", "sG");
    sg.set("gId", spec.gId);
    sg.set("tT", spec.turnTime);
    std::string ps;
    for (std::size_t i = 0; i < spec.players.size(); ++i) ps += (i ? "," : "") + playerRecord(spec.players[i]);
    sg.set("pS", ps);
    sg.set("rTO", spec.rTO.empty() ? sequence(static_cast<int>(spec.players.size())) : spec.rTO);
    // Five or more players get the numbers 0 to 99, fewer get 0 to 49.
    sg.set("sS", sequence(spec.players.size() > 4 ? 100 : 50));
    sg.set("sT", "0,1");
    // Here t is the team option of the battle; inside a player's record the same key holds that
    // player's team.
    sg.set("t", spec.teamOption);
    sg.set("r", spec.ranked);
    sg.set("o", spec.objective);
    sg.set("dE", spec.dice);
    sg.set("mId", 3);
    sg.set("mT", 0);
    sg.set("mL", spec.layout);
    sg.set("hS", 0);
    return sg;
}

// The default order is the reverse of seating; passing an empty string gives "0,1" instead.
inline BattleSpec duel(const std::string& rTO = "1,0") {
    BattleSpec s;
    s.players = {PlayerSpec("Alice", 0, 0, 0), PlayerSpec("Bob", 1, 1, 1)};
    s.rTO = rTO;
    return s;
}

// Resets the frame clock and installs a hand-driven millisecond clock.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::FrameClock::instance().resetForTests();
        Animate::resetForTests();
        platform::Clock::useManualTime(kStartMs);
    }
    void TearDown() override {
        // The controller is destroyed first, while the animations and the manual clock it ran on
        // are still in place.
        main.reset();
        Animate::resetForTests();
        platform::FrameClock::instance().resetForTests();
        platform::Clock::useRealTime();
    }
    // A headless controller for a single-player client whose stored name is given.
    VX_HeadlessMain& makeMain(const std::string& spName = "Bob") {
        // A second call replaces the controller, so references taken from the earlier one or its
        // engine no longer hold.
        main = std::make_unique<VX_HeadlessMain>();
        main->spName = spName;
        return *main;
    }
    VX_Engine& engine() { return *main->engine; }
    void tick(int frames = 1) { platform::FrameClock::instance().tickFrames(frames); }
    void advance(std::int64_t ms) { platform::Clock::advanceMs(ms); }
    std::vector<std::string> logEntries() const { return main->engine->log->gameLogEntries; }

    static constexpr std::int64_t kStartMs = 1000000;
    std::unique_ptr<VX_HeadlessMain> main;
};

inline std::string cmd(std::initializer_list<std::pair<const char*, std::string>> fields) {
    FlatRecord r;
    for (const auto& [k, v] : fields) r.set(k, v);
    return Utils::objectToString(r);
}

// Entries "a" and "b" give "<c>a</c><c>b</c>", and an empty list gives an empty string.
inline std::string wrap(const std::vector<std::string>& entries) {
    std::string out;
    for (const auto& e : entries) out += "<c>" + e + "</c>";
    return out;
}

}  // namespace vxtest

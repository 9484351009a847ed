#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/CommandTypes.hpp"

namespace {

using platform::CommandType;

// What each place that sorted command types decided before they shared one table, as
// those places wrote it: the client's lobby routing, the server's host-only, lobby and
// server-only lists, the engine's immediate and local-control lists, and the server's
// rule of what a spectator may send.
const std::set<std::string> kClientLobby = {"updatePlayerHeroes", "updatePlayerOptions", "updateGameOptions",
                                            "updateMap",          "makePlayer",          "makeSpectator",
                                            "mH",                 "bootPlayer",          "banPlayer",
                                            "uR",                 "rV"};
const std::set<std::string> kServerLobby = {"updatePlayerHeroes", "updatePlayerOptions", "updateGameOptions",
                                            "updateMap",          "makePlayer",          "makeSpectator",
                                            "mH",                 "bootPlayer",          "banPlayer"};
const std::set<std::string> kHostOnly = {"bootPlayer", "banPlayer", "makePlayer", "makeSpectator",
                                         "mH",         "sG",        "updateGameOptions", "updateMap"};
const std::set<std::string> kServerOnly = {"uR", "rV"};
const std::set<std::string> kImmediate = {"pT", "rT", "cR", "cS", "dC", "rPR", "rP", "dL", "uWT"};
const std::set<std::string> kLocalControl = {"rAI", "endSessionLoad", "sendStartTurn", "delay"};
const std::set<std::string> kHandlers = {"sT", "eT",  "uA", "sA", "dS", "sP",  "dP",    "pT",
                                         "rT", "cR",  "cS", "dL", "dC", "rPR", "rP",    "uWT",
                                         "delay", "endSessionLoad", "sendStartTurn", "rAI", "eE", "tM"};

bool in(const std::set<std::string>& set, const std::string& code) { return set.count(code) != 0; }
bool oldSpectatorRule(const std::string& code) { return in(kServerLobby, code) || code == "sG" || code == "cR"; }
bool oldRecorded(const std::string& code) { return !in(kImmediate, code) && !in(kLocalControl, code); }

std::set<std::string> everyCodeNamed() {
    std::set<std::string> all;
    for (const auto* set : {&kClientLobby, &kHostOnly, &kServerOnly, &kImmediate, &kLocalControl, &kHandlers})
        all.insert(set->begin(), set->end());
    all.insert("sG");
    return all;
}

TEST(CommandTypes, EveryTypeKeepsWhatTheOldListsDecided) {
    const auto all = everyCodeNamed();
    // Codes no list knew, and near misses of known ones, as a damaged or newer peer sends them.
    auto codes = all;
    for (const char* stranger : {"", "zz", "UA", "sg", "uA ", "cT", "updateMapX"}) codes.insert(stranger);
    for (const std::string& code : codes) {
        SCOPED_TRACE("code \"" + code + "\"");
        EXPECT_EQ(platform::isLobbyCommand(code), in(kClientLobby, code));
        EXPECT_EQ(platform::isHostOnlyCommand(code), in(kHostOnly, code));
        EXPECT_EQ(platform::isServerOnlyCommand(code), in(kServerOnly, code));
        EXPECT_EQ(platform::isImmediateCommand(code), in(kImmediate, code));
        EXPECT_EQ(platform::isRecordedCommand(code), oldRecorded(code));
        EXPECT_EQ(platform::isSpectatorCommand(code), oldSpectatorRule(code));
        const CommandType* type = platform::findCommandType(code);
        EXPECT_EQ(type != nullptr, in(all, code));
        if (type) {
            EXPECT_EQ(type->battle, in(kHandlers, code));
        }
    }
}

TEST(CommandTypes, OneEntryForEachCode) {
    std::set<std::string_view> seen;
    for (const CommandType& type : platform::commandTypes()) {
        EXPECT_FALSE(type.code.empty());
        EXPECT_TRUE(seen.insert(type.code).second) << "twice: " << type.code;
        // A command the engine runs at once leaves no trace to replay; one routed to the lobby
        // never reaches the engine.
        EXPECT_FALSE(type.immediate && type.recorded) << type.code;
        EXPECT_FALSE(type.lobby && type.battle) << type.code;
    }
    EXPECT_EQ(seen.size(), everyCodeNamed().size());
}

}  // namespace

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// One player of a recorded game as the "Game List" reply names it.
struct GameListPlayer {
    std::int64_t id = 0;
    std::string n;        // name, written by that player: escape before markup
    int t = 0;            // team, 1-based; 0 when the reply left it out
    std::string a;        // avatar text
    int r = -1;           // 1 won, 0 lost, anything else no result
    int ia = -1;          // invitation answer: 1 accepted, 0 declined, anything else pending
};

// One recorded game of the "Game List" reply. The server fills it; a field of the wrong
// type reads as its default, so a damaged reply shows a plain row instead of failing.
struct GameListEntry {
    std::int64_t ID_GAME = 0;
    int GT = 0;             // 3: team game
    std::int64_t tLT = 0;   // last turn, Unix seconds, 0 when none
    std::int64_t tC = 0;    // created
    std::int64_t tR = 0;    // completed
    int s = 0;              // 2 completed, -1 searching, -2 invited, -3 declined, else running
    int iA = 0;
    std::int64_t wT = 0;    // account whose turn it is
    int aD = 0;             // above 0: that player may be dropped by the viewer
    int mA = -1;            // the viewer's invitation answer, -1 not yet
    int r = 0;              // 0 unranked
    std::string v;          // client version
    int dA = 0;             // 1: "Destiny Awaits..."
    int aG = 0;             // 1: an active game
    std::vector<GameListPlayer> players;

    static constexpr int TEAM_GAME = 3;
    static constexpr int COMPLETED = 2;
    static constexpr int SEARCHING = -1;
    static constexpr int INVITED = -2;
    static constexpr int DECLINED = -3;

    bool teamGame() const { return GT == TEAM_GAME; }
    bool invitation() const { return s == INVITED || s == DECLINED; }

    // Null when the value is not an object.
    static std::optional<GameListEntry> fromJson(const nlohmann::json& value);
};

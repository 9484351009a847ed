#pragma once

#include <string>

// The one record in which the lobby, the options editor, the stored maps and the map
// editor hold a map.
struct MapItem {
    int id = -1;
    std::string name;
    std::string description;
    int maxPlayers = 2;
    int tileset = 0;
    // How start positions are counted out to teams: 1 all positions split among the teams,
    // 0 only as many as there are players.
    int teams = 1;
    std::string layout;
};

#pragma once

#include <string>
#include <vector>

// One of the fourteen maps that every client carries for single-player battles and that
// the server sends as the default map list. Plain data, shared by the game and the server.
struct VX_BuiltInMapData {
    int id;
    const char* name;
    int maxPlayers;
    int tileset;
    int teams;
    // 13 x 11 cells, row by row: "O" open, "X" wall, a start zone as position then slot.
    const char* layout;
    const char* description;

    // The fourteen, in list order.
    static const std::vector<VX_BuiltInMapData>& all();
};

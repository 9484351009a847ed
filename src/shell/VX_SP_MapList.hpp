#pragma once

#include <vector>

#include "core/VX_BuiltInMapData.hpp"
#include "shell/MapItem.hpp"

// The built-in maps as map records: all fourteen for a custom single-player battle, and
// the eleven of at most four players from which quick battles and match-making draw.
class VX_SP_MapList {
public:
    static constexpr int kQuickBattleMaxPlayers = 4;

    VX_SP_MapList();

    static MapItem getMapItem(const VX_BuiltInMapData& data);

    const std::vector<MapItem>& mapList() const { return mapList_; }
    const std::vector<MapItem>& quickBattleList() const { return quickBattleList_; }
    // Shuffles the quick-battle list (keeping the new order) and returns its first map.
    MapItem getRandomMap();

private:
    std::vector<MapItem> mapList_;
    std::vector<MapItem> quickBattleList_;
};

/*
 * Sorts the built-in map table into two lists once, at construction, and draws random maps from
 * the shorter one.
 */
#include "shell/VX_SP_MapList.hpp"

#include "foundation/Utils.hpp"

VX_SP_MapList::VX_SP_MapList() {
    for (const VX_BuiltInMapData& data : VX_BuiltInMapData::all()) {
        MapItem item = getMapItem(data);
        // The copy must come before the next line, which moves the item away.
        if (item.maxPlayers <= kQuickBattleMaxPlayers) quickBattleList_.push_back(item);
        mapList_.push_back(std::move(item));
    }
}

MapItem VX_SP_MapList::getMapItem(const VX_BuiltInMapData& data) {
    MapItem item;
    item.id = data.id;
    item.name = data.name;
    item.description = data.description;
    item.maxPlayers = data.maxPlayers;
    item.tileset = data.tileset;
    item.teams = data.teams;
    item.layout = data.layout;
    return item;
}

MapItem VX_SP_MapList::getRandomMap() {
    quickBattleList_ = Utils::shuffleArray(quickBattleList_);
    // front() needs at least one map in the list.
    return quickBattleList_.front();
}

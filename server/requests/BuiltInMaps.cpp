/*
 * Converts the program's built-in map table to the store's map form on first use and returns that
 * same list on later calls.
 */
#include "requests/BuiltInMaps.hpp"

#include "core/VX_BuiltInMapData.hpp"

namespace server::requests {

const std::vector<storage::StoredMap>& builtInMaps() {
    static const std::vector<storage::StoredMap> maps = [] {
        std::vector<storage::StoredMap> out;
        for (const VX_BuiltInMapData& m : VX_BuiltInMapData::all())
            out.push_back({m.id, m.name, m.layout, m.description, std::to_string(m.teams), m.tileset, m.maxPlayers});
        return out;
    }();
    return maps;
}

}  // namespace server::requests

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The game's constant tables: player colours, tilesets and the unit classes of the
// hero table. All class-wide; the tables never change at run time.
class VX_StaticData {
public:
    VX_StaticData() = delete;

    // One row of the tileset table; classId equals the row's position.
    struct TilesetObject {
        int classId = 0;
        std::string label;
        std::string definition;  // art name: + "Tileset", + "Tileset_Blend", + "WallBlock"
    };

    // One row of the hero table, or a record made from one. Absent fields stay empty.
    struct HeroObject {
        std::optional<int> classId;
        std::string label;
        std::string definition;  // qualified name of the unit class
        std::string type;        // "Mage", "Guardian" or "Creature"
        std::string asset;       // art key; the portrait is asset + "_Profile"
        std::optional<int> id;   // 0 in the table, the hero's id in a copy for an owned hero
        std::string description;
        std::optional<int> strength;
        std::optional<int> defense;
        std::optional<int> life;
    };

    static constexpr int NUM_COLORS = 8;
    static const std::array<std::uint32_t, NUM_COLORS> colorValues;
    static const std::vector<TilesetObject> tilesetTable;
    static const std::vector<HeroObject> heroTable;

    // The row at that position, or null.
    static const TilesetObject* getTilesetObjectFromClassId(int tilesetId);
    // The hero table itself (creatures included); callers filter by type.
    static const std::vector<HeroObject>& getBotHeroes() { return heroTable; }
    // A copy of the row of record.classId carrying record.id; none when the class is unknown.
    static std::optional<HeroObject> getHeroObject(const HeroObject& record);
    // The row itself (not a copy), or null.
    static const HeroObject* getHeroObjectFromClassId(int classId);
    // A new record of the first row whose asset equals the key, without an id; none when absent.
    static std::optional<HeroObject> getHeroObjectFromAsset(const std::string& asset);
    // A copy of the ten fields of a row.
    static HeroObject getHeroObjectCopy(const HeroObject& row);
};

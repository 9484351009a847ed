/*
 * Pins the static tables of colours, tilesets and heroes, and the lookups over them. Lookups by
 * hero class id return a pointer to the table row, or null if there is none. Lookups by record or
 * by asset return an optional copy, whose id may differ from the row's. Hero class ids start at 1
 * and tileset ids at 0, so the position of a row matters in both tables.
 */
#include "vx/static/VX_StaticData.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using Hero = VX_StaticData::HeroObject;

TEST(VX_StaticData, ColorValuesInPickerOrder) {
    // Compared as a whole array, so a changed order fails as well as a changed value. The numbers
    // are decimal: 10027008 is 0x990000.
    const std::array<std::uint32_t, 8> expected = {10027008, 39168, 10040268, 16744448,
                                                   13209,    52428, 11141235, 16763904};
    EXPECT_EQ(VX_StaticData::colorValues, expected);
}

TEST(VX_StaticData, TilesetLookupByPosition) {
    struct Case {
        int id;
        const char* label;
        const char* art;
    };
    const Case cases[] = {{0, "Cavern", "ash"}, {1, "Dungeon", "dungeon"}, {2, "Lava", "lava"},
                          {3, "Meadow", "meadow"}, {4, "Ice", "ice"}};
    for (const Case& c : cases) {
        const auto* row = VX_StaticData::getTilesetObjectFromClassId(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->classId, c.id);
        EXPECT_EQ(row->label, c.label);
        EXPECT_EQ(row->definition, c.art);
    }
    // One past the last row and a negative id must both give null, not a read outside the table.
    EXPECT_EQ(VX_StaticData::getTilesetObjectFromClassId(5), nullptr);
    EXPECT_EQ(VX_StaticData::getTilesetObjectFromClassId(-1), nullptr);
}

TEST(VX_StaticData, HeroRowsByClassIdAreTheRowsThemselves) {
    // Ids run from 1 to 15, so 0 is as unknown as 16.
    EXPECT_EQ(VX_StaticData::getHeroObjectFromClassId(0), nullptr);
    EXPECT_EQ(VX_StaticData::getHeroObjectFromClassId(16), nullptr);
    const Hero* reaver = VX_StaticData::getHeroObjectFromClassId(11);
    ASSERT_NE(reaver, nullptr);
    // Row = id - 1, so id 11 is row 10. Comparing addresses shows that no copy is made.
    EXPECT_EQ(reaver, &VX_StaticData::heroTable[10]);
    EXPECT_EQ(reaver->label, "Soul Reaver");
    EXPECT_EQ(reaver->definition, "vx.gridObjects.attackers.units.guardians.VX_SoulReaver");
}

TEST(VX_StaticData, HeroTableValues) {
    struct Case {
        int classId;
        const char* label;
        const char* type;
        const char* asset;
        int strength, defense, life;
    };
    const Case cases[] = {
        {1, "Fighter Mage", "Mage", "fighterMage", 4, 14, 6}, {2, "Sorceress", "Mage", "sorceress", 2, 13, 6},
        {3, "Summoner", "Mage", "summoner", 2, 12, 6},        {4, "Wizard", "Mage", "wizard", 2, 12, 6},
        {5, "Barbarian", "Guardian", "barbarian", 5, 12, 7},  {6, "Bard", "Guardian", "bard", 3, 14, 6},
        {7, "Paladin", "Guardian", "paladin", 3, 16, 5},      {8, "Psionist", "Guardian", "psionist", 2, 13, 6},
        {9, "Rogue", "Guardian", "rogue", 3, 13, 6},          {10, "Samurai", "Guardian", "samurai", 2, 15, 5},
        {11, "Soul Reaver", "Guardian", "soulReaver", 4, 16, 5},
        {12, "Warrior", "Guardian", "warrior", 2, 17, 6},     {13, "Minotaur", "Guardian", "minotaur", 4, 13, 6},
    };
    for (const Case& c : cases) {
        const Hero* row = VX_StaticData::getHeroObjectFromClassId(c.classId);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->label, c.label);
        EXPECT_EQ(row->type, c.type);
        EXPECT_EQ(row->asset, c.asset);
        EXPECT_EQ(row->strength, c.strength) << c.label;
        EXPECT_EQ(row->defense, c.defense) << c.label;
        EXPECT_EQ(row->life, c.life) << c.label;
        // Rows in the table carry id 0, not an empty id.
        EXPECT_EQ(row->id, 0);
        // Two sentences of 168 to 236 characters.
        EXPECT_GE(row->description.size(), 168u) << c.label;
        EXPECT_LE(row->description.size(), 236u) << c.label;
        // Counts full stops to count sentences, so an abbreviation or a decimal point in a
        // description would fail.
        EXPECT_EQ(std::count(row->description.begin(), row->description.end(), '.'), 2) << c.label;
    }
    // Creatures have rows without fighting numbers or text, so callers must test strength before
    // using it.
    for (int creature : {14, 15}) {
        const Hero* row = VX_StaticData::getHeroObjectFromClassId(creature);
        EXPECT_EQ(row->type, "Creature");
        EXPECT_FALSE(row->strength.has_value());
        EXPECT_TRUE(row->description.empty());
    }
    EXPECT_EQ(VX_StaticData::getHeroObjectFromClassId(15)->definition,
              "vx.gridObjects.attackers.units.creatures.VX_FireElemental");
}

TEST(VX_StaticData, OwnedHeroCopyCarriesItsIdAndLeavesTheTable) {
    // Only the class id and the id are filled in: the first picks the row, and the second is
    // carried into the copy.
    Hero record;
    record.classId = 7;
    record.id = 42;
    auto copy = VX_StaticData::getHeroObject(record);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->label, "Paladin");
    EXPECT_EQ(copy->id, 42);
    // The shared row must keep its 0, or one owned hero's id would show up in later lookups.
    EXPECT_EQ(VX_StaticData::getHeroObjectFromClassId(7)->id, 0);

    Hero unknown;
    unknown.classId = 16;
    EXPECT_FALSE(VX_StaticData::getHeroObject(unknown).has_value());
}

TEST(VX_StaticData, LookupByAssetHasNoId) {
    auto found = VX_StaticData::getHeroObjectFromAsset("soulReaver");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->classId, 11);
    EXPECT_EQ(found->strength, 4);
    EXPECT_EQ(found->defense, 16);
    EXPECT_EQ(found->life, 5);
    // Empty here, unlike the 0 in the table row, since an asset name says nothing about an owned
    // hero.
    EXPECT_FALSE(found->id.has_value());
    EXPECT_FALSE(VX_StaticData::getHeroObjectFromAsset("dragon").has_value());
}

TEST(VX_StaticData, BotHeroesAreTheWholeTable) {
    const auto& rows = VX_StaticData::getBotHeroes();
    EXPECT_EQ(rows.size(), 15u);
    auto count = [&](const char* type) {
        return std::count_if(rows.begin(), rows.end(), [&](const Hero& h) { return h.type == type; });
    };
    // 4 mages and 9 guardians out of 15 rows leave the 2 creatures.
    EXPECT_EQ(count("Mage"), 4);
    EXPECT_EQ(count("Guardian"), 9);
    // Class ids must follow the row order without gaps, which is what lets id 11 be found at row
    // 10.
    for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].classId, static_cast<int>(k) + 1);
}

/*
 * Defines the game's constant tables and the lookups that turn a class number or an art key into a
 * row. The tables are filled during static initialization, with hero() building each unit row from
 * its arguments. The two lookups by class number index straight into a vector after a range check,
 * so the order of the rows is part of the data. The lookup by art key scans the hero table
 * instead. Pointer results refer to the tables themselves, while optional results hold copies that
 * a caller may change freely.
 */
#include "vx/static/VX_StaticData.hpp"

namespace {

// Stays above heroTable, because hero() reads it while that table is being initialized and
// namespace-scope objects of one source file are initialized in the order they are written.
// "mages.VX_Wizard" becomes "vx.gridObjects.attackers.units.mages.VX_Wizard".
const std::string kUnitsPackage = "vx.gridObjects.attackers.units.";

// The text arguments must not be null, since they are assigned to std::string fields. An empty
// optional for a stat stays empty in the row, so "has no such stat" remains distinct from a stat
// of 0.
VX_StaticData::HeroObject hero(int classId, const char* label, const char* type, const char* asset,
                               std::optional<int> strength, std::optional<int> defense,
                               std::optional<int> life, const std::string& definition,
                               const char* description) {
    VX_StaticData::HeroObject row;
    row.classId = classId;
    row.label = label;
    row.type = type;
    row.asset = asset;
    // Every table row starts with id 0; getHeroObject replaces it in its copy and
    // getHeroObjectFromAsset clears it.
    row.id = 0;
    row.strength = strength;
    row.defense = defense;
    row.life = life;
    row.definition = kUnitsPackage + definition;
    row.description = description;
    return row;
}

}  // namespace

// Colours are written as 0xRRGGBB. With fewer values than NUM_COLORS the rest would silently
// become 0, which is black; with more, the code does not compile.
const std::array<std::uint32_t, VX_StaticData::NUM_COLORS> VX_StaticData::colorValues = {
    0x990000, 0x009900, 0x9933CC, 0xFF8000, 0x003399, 0x00CCCC, 0xAA0073, 0xFFCC00};

// The lookup uses the class number as the index, so a new tileset goes at the end with the next
// number. Numbers start at 0 here, but at 1 in the hero table.
const std::vector<VX_StaticData::TilesetObject> VX_StaticData::tilesetTable = {
    {0, "Cavern", "ash"}, {1, "Dungeon", "dungeon"}, {2, "Lava", "lava"},
    {3, "Meadow", "meadow"}, {4, "Ice", "ice"}};

// Row n must stand at position n - 1: the Wizard, class 4, is at index 3. Inserting or removing a
// row in the middle would make later class numbers find the wrong unit. The creature rows carry no
// stats and no description.
const std::vector<VX_StaticData::HeroObject> VX_StaticData::heroTable = {
    hero(1, "Fighter Mage", "Mage", "fighterMage", 4, 14, 6, "mages.VX_FighterMage",
         "The Fighter Mage trusts steel as much as sorcery and wades into melee with a blade wreathed "
         "in arcane fire. He leads his party from the front, striking hard while his spells keep the "
         "enemy off balance."),
    hero(2, "Sorceress", "Mage", "sorceress", 2, 13, 6, "mages.VX_Sorceress",
         "The Sorceress is patient and cold, weighing every move before she speaks a word of power. "
         "Her mastery of destruction magic turns each spell she casts into a devastating strike from "
         "afar."),
    hero(3, "Summoner", "Mage", "summoner", 2, 12, 6, "mages.VX_Summoner",
         "The Summoner rarely fights alone and never fights fair, calling creatures from other planes "
         "to stand between him and his foes. His mastery of summoning lets him keep a whole host of "
         "allies on the field."),
    hero(4, "Wizard", "Mage", "wizard", 2, 12, 6, "mages.VX_Wizard",
         "The Wizard is a scholar of every school, more curious than cruel, who sees a battle as a "
         "puzzle to be solved. His deep insight into the arcane fills his hand with spells faster "
         "than any rival can spend them."),
    hero(5, "Barbarian", "Guardian", "barbarian", 5, 12, 7, "guardians.VX_Barbarian",
         "The Barbarian is all fury and no patience, charging headlong at whatever stands in his way. "
         "He is the party's heaviest attacker, and his frenzy grows more dangerous with every wound "
         "he takes."),
    hero(6, "Bard", "Guardian", "bard", 3, 14, 6, "guardians.VX_Bard",
         "The Bard fights with a song on her lips and a rapier in her hand, lifting the spirits of "
         "everyone around her. She is the party's support, and her melodies steady her allies when "
         "the battle turns grim."),
    hero(7, "Paladin", "Guardian", "paladin", 3, 16, 5, "guardians.VX_Paladin",
         "The Paladin is devout, stubborn and unshakeable, a wall of faith and plate between his "
         "thaumarch and harm. He is a defender first, shielding allies and punishing any enemy "
         "foolish enough to strike them."),
    hero(8, "Psionist", "Guardian", "psionist", 2, 13, 6, "guardians.VX_Psionist",
         "The Psionist speaks little and sees much, bending minds the way others bend iron. She "
         "supports her party by hindering the enemy, stunning and confusing foes before they can "
         "act."),
    hero(9, "Rogue", "Guardian", "rogue", 3, 13, 6, "guardians.VX_Rogue",
         "The Rogue is quick, quiet and entirely without scruples, slipping between the lines to find "
         "an unguarded back. He is the party's assassin, striking twice with his twin daggers where "
         "the enemy is weakest."),
    hero(10, "Samurai", "Guardian", "samurai", 2, 15, 5, "guardians.VX_Samurai",
         "The Samurai is calm and disciplined, waiting for the perfect moment rather than chasing "
         "every opening. He is a defender who answers each attack on him with a swift and precise "
         "counter-strike."),
    hero(11, "Soul Reaver", "Guardian", "soulReaver", 4, 16, 5, "guardians.VX_SoulReaver",
         "The Soul Reaver is a grim warrior bound to a cursed blade that hungers for the lives of the "
         "fallen. He is a relentless attacker who grows stronger with each enemy his blade cuts "
         "down."),
    hero(12, "Warrior", "Guardian", "warrior", 2, 17, 6, "guardians.VX_Warrior",
         "The Warrior is a veteran of a hundred battles who meets every threat with the same steady "
         "resolve. He is the party's defender, holding the line behind his great shield while others "
         "strike."),
    hero(13, "Minotaur", "Guardian", "minotaur", 4, 13, 6, "guardians.VX_Minotaur",
         "The Minotaur is a towering brute whose temper is as short as his horns are long. He is an "
         "attacker who breaks enemy lines with a thundering bull charge that scatters anyone caught "
         "before him."),
    hero(14, "Skeleton Warrior", "Creature", "skeletonWarrior", std::nullopt, std::nullopt, std::nullopt,
         "creatures.VX_SkeletonWarrior", ""),
    hero(15, "Fire Elemental", "Creature", "fireElemental", std::nullopt, std::nullopt, std::nullopt,
         "creatures.VX_FireElemental", ""),
};

const VX_StaticData::TilesetObject* VX_StaticData::getTilesetObjectFromClassId(int tilesetId) {
    // The negative test comes before the cast to size_t, which would turn -1 into a huge index.
    // With five rows, 0 to 4 pass and 5 gives null.
    if (tilesetId < 0 || tilesetId >= static_cast<int>(tilesetTable.size())) return nullptr;
    return &tilesetTable[static_cast<size_t>(tilesetId)];
}

const VX_StaticData::HeroObject* VX_StaticData::getHeroObjectFromClassId(int classId) {
    // Class numbers are one-based, so 0 is out of range; getHeroObject relies on that for records
    // without a class.
    if (classId < 1 || classId > static_cast<int>(heroTable.size())) return nullptr;
    return &heroTable[static_cast<size_t>(classId - 1)];
}

std::optional<VX_StaticData::HeroObject> VX_StaticData::getHeroObject(const HeroObject& record) {
    // A missing classId is looked up as 0, which finds no row, so absent and unknown classes take
    // the same way out.
    const HeroObject* row = getHeroObjectFromClassId(record.classId.value_or(0));
    if (!row) return std::nullopt;
    HeroObject copy = getHeroObjectCopy(*row);
    // Only classId and id are taken from the record; the rest comes from the table. A record with
    // class 9 and id 57 yields the Rogue row with id 57, and a record without an id yields a copy
    // without one.
    copy.id = record.id;
    return copy;
}

std::optional<VX_StaticData::HeroObject> VX_StaticData::getHeroObjectFromAsset(const std::string& asset) {
    for (const HeroObject& row : heroTable) {
        // The comparison is exact and case-sensitive: "soulReaver" matches, "SoulReaver" does not.
        if (row.asset != asset) continue;
        HeroObject found = getHeroObjectCopy(row);
        found.id.reset();
        return found;
    }
    return std::nullopt;
}

// Returning by value makes the copy, including its own strings, so later changes to it never reach
// the table.
VX_StaticData::HeroObject VX_StaticData::getHeroObjectCopy(const HeroObject& row) { return row; }

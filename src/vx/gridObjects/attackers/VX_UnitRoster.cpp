/*
 * Holds the table of unit classes and answers lookups in it by name or by class id. buildRoster
 * writes one row per class through unitClass, which fills in the values that follow from the
 * family, and a last pass then sets the few that depend on the single class. classes() keeps the
 * finished rows for the life of the program, and find and fromClassId return pointers into them.
 * Those pointers stay valid because the vector is const and is never rebuilt or resized.
 */
#include "vx/gridObjects/attackers/VX_UnitRoster.hpp"

#include <unordered_map>

namespace {

using UnitClass = VX_UnitRoster::UnitClass;
using Ability = VX_UnitRoster::Ability;

// Default point values by family; the skeleton's replaces the creature value after its row is
// built.
constexpr double kMagePoints = 9;
constexpr double kGuardianPoints = 3.5;
constexpr double kCreaturePoints = 1;
constexpr double kSkeletonPoints = 0.9;

// The two helpers differ only in the passive flag; leaving out the valor makes the required valor
// 0.
Ability action(const char* name, const char* cls, int valor = 0) { return {name, false, cls, valor}; }
Ability passive(const char* name, const char* cls, int valor = 0) { return {name, true, cls, valor}; }

// The rows fill this by position, so the order custom weapon, weapon, hit, block must match the
// braces in buildRoster.
struct Sounds {
    const char* customWeapon;
    const char* weapon;
    const char* hit;
    const char* block;
};

UnitClass unitClass(const char* cls, const char* family, const char* name, const char* sex, int strength,
                    int defense, int life, const char* art, std::optional<int> classId,
                    std::vector<Ability> abilities, Sounds sounds) {
    UnitClass c;
    c.className = cls;
    c.family = family;
    c.unitName = name;
    c.sex = sex;
    c.strength = strength;
    c.defense = defense;
    c.life = life;
    c.art = art;
    c.classId = classId;
    c.abilities = std::move(abilities);
    c.customWeaponType = sounds.customWeapon;
    c.weaponType = sounds.weapon;
    c.hitType = sounds.hit;
    c.blockType = sounds.block;
    // A std::string makes the comparisons below compare text; two const char pointers would
    // compare addresses.
    const std::string f = family;
    // A family that is neither of the first two falls through to the creature value, whatever its
    // text.
    c.pointValue = f == VX_UnitRoster::MAGE ? kMagePoints
                   : f == VX_UnitRoster::GUARDIAN ? kGuardianPoints
                                                  : kCreaturePoints;
    c.advanceByLineOfSight = f == VX_UnitRoster::MAGE;
    return c;
}

std::vector<UnitClass> buildRoster() {
    const char* M = VX_UnitRoster::MAGE;
    const char* G = VX_UnitRoster::GUARDIAN;
    const char* C = VX_UnitRoster::CREATURE;
    // Shared by five creature rows, each of which takes its own copy.
    const Ability shortAttack = passive("Short Attack", "VX_ShortAttack");
    // The order of a row's abilities matters: they take the indices from FIRST_CLASS_ABILITY_INDEX
    // on, so for the Fighter Mage Flash is 2, Dragon's Fury 3, Relentless 4 and Augment Superior
    // 5. The numbers run strength, defense, life: its 4, 14, 6 mean strength 4, defense 14 and
    // life 6. Class ids must stay unique, since fromClassId stops at the first match; rows without
    // one pass nullopt.
    std::vector<UnitClass> r = {
        unitClass("VX_FighterMage", M, "Fighter Mage", "male", 4, 14, 6, "fighterMage", 1,
                  {action("Flash", "VX_Flash", 5), action("Dragon's Fury", "VX_DragonsFury", 15),
                   passive("Relentless", "VX_Relentless"), passive("Augment Superior", "VX_AugmentSuperior", 10)},
                  {"", "slice", "flesh", "metal"}),
        unitClass("VX_Sorceress", M, "Sorceress", "female", 2, 13, 6, "sorceress", 2,
                  {action("Lightning Bolt", "VX_LightningBolt", 5), action("Fireball", "VX_FireBall", 10),
                   passive("Destruction Aura", "VX_DestructionAura"),
                   passive("Nature's Wrath", "VX_NaturesWrath", 15)},
                  {"", "wood", "flesh", "wood"}),
        unitClass("VX_Summoner", M, "Summoner", "female", 2, 12, 6, "summoner", 3,
                  {action("Skeleton Warrior", "VX_SummonSkeletonWarrior", 5), action("Sacrifice", "VX_Sacrifice", 10),
                   passive("Army of Darkness", "VX_ArmyOfDarkness"),
                   passive("Summon Mastery", "VX_SummonMastery", 15)},
                  {"", "slice", "flesh", "wood"}),
        unitClass("VX_Wizard", M, "Wizard", "male", 2, 12, 6, "wizard", 4,
                  {action("Transmute", "VX_Transmute", 5), action("Meditate", "VX_Meditate", 15),
                   passive("Sage", "VX_Sage"), passive("Arcane Insight", "VX_ArcaneInsight", 10)},
                  {"", "wood", "flesh", "wood"}),
        unitClass("VX_Barbarian", G, "Barbarian", "male", 5, 12, 7, "barbarian", 5,
                  {action("Charge", "VX_Charge"), passive("Frenzy", "VX_Frenzy")}, {"axe", "slice", "flesh", "metal"}),
        unitClass("VX_Bard", G, "Bard", "female", 3, 14, 6, "bard", 6,
                  {action("Inspire", "VX_Inspire"), action("Song of Valor", "VX_SongOfValor")},
                  {"", "stab", "flesh", "metal"}),
        unitClass("VX_Paladin", G, "Paladin", "female", 3, 16, 5, "paladin", 7,
                  {action("Combat Healing", "VX_CombatHealing"), action("Bless", "VX_Bless")},
                  {"", "slice", "armor", "shield"}),
        unitClass("VX_Psionist", G, "Psionist", "female", 2, 13, 6, "psionist", 8,
                  {action("Psychic Blast", "VX_PsychicBlast"), action("Mind Control", "VX_MindControl")},
                  {"psychic", "", "flesh", "psychic"}),
        unitClass("VX_Rogue", G, "Rogue", "male", 3, 13, 6, "rogue", 9,
                  {action("Finishing Shot", "VX_FinishingShot"), passive("Bow and Arrow", "VX_BowAndArrow")},
                  {"", "stab", "flesh", "wood"}),
        unitClass("VX_Samurai", G, "Samurai", "male", 2, 15, 5, "samurai", 10,
                  {action("Eviscerate", "VX_Eviscerate"), passive("Critical Strike", "VX_CriticalStrike")},
                  {"", "slice", "flesh", "metal"}),
        unitClass("VX_SoulReaver", G, "Soul Reaver", "female", 4, 16, 5, "soulReaver", 11,
                  {action("Taunt", "VX_Taunt"), passive("Counter Attack", "VX_CounterAttack")},
                  {"", "stab", "flesh", "metal"}),
        unitClass("VX_Warrior", G, "Warrior", "male", 2, 17, 6, "warrior", 12,
                  {action("Protect", "VX_Protect"), passive("Dual Wield", "VX_DualWield")},
                  {"", "slice", "armor", "metal"}),
        unitClass("VX_Minotaur", G, "Minotaur", "male", 4, 13, 6, "minotaur", 13,
                  {action("Roar", "VX_Roar"), passive("Bull Charge", "VX_BullCharge")},
                  {"axe", "slice", "flesh", "metal"}),
        unitClass("VX_SkeletonWarrior", C, "Skeleton Warrior", "", 2, 13, 1, "skeletonWarrior", 14, {shortAttack},
                  {"", "stab", "bone", "shield"}),
        unitClass("VX_FireElemental", C, "Fire Elemental", "", 4, 14, 2, "fireElemental", 15,
                  {passive("Fire Shield", "VX_FireShield"), shortAttack}, {"fire", "", "monster", "wood"}),
        unitClass("VX_IronGolem", C, "Iron Golem", "", 1, 17, 1, "ironGolem", std::nullopt,
                  {passive("Stunning Blow", "VX_StunningBlow"), shortAttack}, {"mace", "stab", "armor", "metal"}),
        unitClass("VX_CrystalGolem", C, "Crystal Golem", "", 4, 16, 2, "crystalGolem", std::nullopt,
                  {passive("Staggering Blow", "VX_StaggeringBlow")}, {"stone", "stab", "stone", "stone"}),
        unitClass("VX_WaterElemental", C, "Water Elemental", "", 3, 13, 2, "waterElemental", std::nullopt,
                  {passive("Giver of Life", "VX_GiverOfLife")}, {"water", "", "water", "water"}),
        unitClass("VX_AirElemental", C, "Air Elemental", "", 3, 13, 2, "airElemental", std::nullopt,
                  {passive("Ethereal", "VX_Ethereal")}, {"stone", "wood", "monster", "wood"}),
        unitClass("VX_FleshGolem", C, "Flesh Golem", "", 3, 12, 3, "fleshGolem", std::nullopt,
                  {passive("Body Guard", "VX_BodyGuard"), shortAttack, passive("Unique", "VX_Unique")},
                  {"", "wood", "flesh", "metal"}),
        unitClass("VX_EarthElemental", C, "Earth Elemental", "", 2, 15, 2, "earthElemental", std::nullopt,
                  {passive("Crushing Blow", "VX_CrushingBlow"), shortAttack}, {"stone", "stab", "stone", "stone"}),
    };
    // Exceptions to the family defaults, made by reference so that the rows themselves change. The
    // Psionist keeps the guardian's 3.5 points but advances by line of sight like a mage, and the
    // Skeleton Warrior drops from 1 to 0.9.
    for (auto& c : r) {
        if (c.className == "VX_Psionist") c.advanceByLineOfSight = true;
        if (c.className == "VX_SkeletonWarrior") c.pointValue = kSkeletonPoints;
        // Named class by class because strength does not decide it: the Samurai and the Warrior
        // have strength 2 like these four and are not marked.
        c.weakAttack = c.className == "VX_Psionist" || c.className == "VX_Sorceress" ||
                       c.className == "VX_Summoner" || c.className == "VX_Wizard";
    }
    return r;
}

}  // namespace

// The Rogue's row gives "vx.gridObjects.attackers.units.guardians.VX_Rogue". The result must equal
// the key in VX_UnitClasses, or the class cannot be created from its row.
std::string VX_UnitRoster::UnitClass::qualifiedName() const {
    const std::string package = family == MAGE ? "mages" : family == GUARDIAN ? "guardians" : "creatures";
    return "vx.gridObjects.attackers.units." + package + "." + className;
}

const std::vector<VX_UnitRoster::UnitClass>& VX_UnitRoster::classes() {
    // Built once, on first use, so another static that needs the rows while it is being set up
    // finds them complete.
    static const std::vector<UnitClass> roster = buildRoster();
    return roster;
}

const VX_UnitRoster::UnitClass* VX_UnitRoster::find(const std::string& name) {
    // Units name their class by the qualified name, on every lookup of the computer
    // player's planning: both names are indexed once, the first row of a name kept.
    static const std::unordered_map<std::string, const UnitClass*> byName = [] {
        std::unordered_map<std::string, const UnitClass*> index;
        // c must be a reference: the address of a copy would dangle after each turn of the loop.
        for (const auto& c : classes()) {
            index.emplace(c.className, &c);
            index.emplace(c.qualifiedName(), &c);
        }
        return index;
    }();
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

// Scans the rows in order. Rows without a class id are passed over, so the Iron Golem is never
// found this way, and 0 or 16 gives null.
const VX_UnitRoster::UnitClass* VX_UnitRoster::fromClassId(int classId) {
    for (const auto& c : classes())
        if (c.classId && *c.classId == classId) return &c;
    return nullptr;
}

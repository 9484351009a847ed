/*
 * Pins the roster of unit classes: fighting numbers, abilities, sound types and the values used by
 * computer players. The expected figures are written out here, apart from one test that compares
 * the roster with the hero table in VX_StaticData. Classes are reached by class id, by short or
 * qualified name, or by walking the whole list, and these routes have to agree. The tests only
 * read static tables, so they need no set-up and no order.
 */
#include "vx/gridObjects/attackers/VX_UnitRoster.hpp"

#include <gtest/gtest.h>

#include <set>

#include "vx/abilities/passiveAbilities/VX_PassiveCatalogue.hpp"
#include "vx/static/VX_StaticData.hpp"

namespace {

// Puts Move and Attack in front, because the roster's own list leaves them out. An ability's index
// is therefore its roster position plus 2: Flash, at abilities[0], has index 2.
std::vector<std::string> abilityNames(const VX_UnitRoster::UnitClass& c) {
    std::vector<std::string> names{"Move", "Attack"};
    for (const auto& a : c.abilities) names.push_back(a.name);
    return names;
}

}  // namespace

TEST(VX_UnitRoster, FighterMageHasItsNumbersAndAbilitiesAtIndexesZeroToFive) {
    const auto* fm = VX_UnitRoster::fromClassId(1);
    ASSERT_NE(fm, nullptr);
    EXPECT_EQ(fm->qualifiedName(), "vx.gridObjects.attackers.units.mages.VX_FighterMage");
    EXPECT_EQ(fm->family, VX_UnitRoster::MAGE);
    EXPECT_EQ(fm->strength, 4);
    EXPECT_EQ(fm->defense, 14);
    EXPECT_EQ(fm->life, 6);
    EXPECT_EQ(abilityNames(*fm), (std::vector<std::string>{"Move", "Attack", "Flash", "Dragon's Fury",
                                                            "Relentless", "Augment Superior"}));
    // These subscripts are roster positions, so abilities[3] is Augment Superior at index 5.
    EXPECT_EQ(fm->abilities[0].requiredValor, 5);
    EXPECT_EQ(fm->abilities[1].requiredValor, 15);
    EXPECT_EQ(fm->abilities[2].requiredValor, 0);
    EXPECT_TRUE(fm->abilities[2].passive);
    EXPECT_EQ(fm->abilities[3].requiredValor, 10);
    EXPECT_FALSE(fm->weakAttack);
    EXPECT_EQ(fm->profileArtClassName(), "fighterMage_Profile");
    EXPECT_EQ(fm->unitModelClassName(), "fighterMage_Model");
}

TEST(VX_UnitRoster, EveryClassHasItsNumbersAndAbilityIndexes) {
    struct Row {
        const char* cls;
        int s, d, l;
        std::vector<std::string> abilities;  // from index 2
        // The four parts are joined with slashes and an empty part keeps its slash.
        // "/slice/flesh/metal" has no custom type, while "psychic//flesh/psychic" has a custom
        // type but no weapon type.
        const char* sounds;                  // custom/weapon/hit/block
    };
    const std::vector<Row> rows = {
        {"VX_FighterMage", 4, 14, 6, {"Flash", "Dragon's Fury", "Relentless", "Augment Superior"}, "/slice/flesh/metal"},
        {"VX_Sorceress", 2, 13, 6, {"Lightning Bolt", "Fireball", "Destruction Aura", "Nature's Wrath"}, "/wood/flesh/wood"},
        {"VX_Summoner", 2, 12, 6, {"Skeleton Warrior", "Sacrifice", "Army of Darkness", "Summon Mastery"},
         "/slice/flesh/wood"},
        {"VX_Wizard", 2, 12, 6, {"Transmute", "Meditate", "Sage", "Arcane Insight"}, "/wood/flesh/wood"},
        {"VX_Barbarian", 5, 12, 7, {"Charge", "Frenzy"}, "axe/slice/flesh/metal"},
        {"VX_Bard", 3, 14, 6, {"Inspire", "Song of Valor"}, "/stab/flesh/metal"},
        {"VX_Paladin", 3, 16, 5, {"Combat Healing", "Bless"}, "/slice/armor/shield"},
        {"VX_Psionist", 2, 13, 6, {"Psychic Blast", "Mind Control"}, "psychic//flesh/psychic"},
        {"VX_Rogue", 3, 13, 6, {"Finishing Shot", "Bow and Arrow"}, "/stab/flesh/wood"},
        {"VX_Samurai", 2, 15, 5, {"Eviscerate", "Critical Strike"}, "/slice/flesh/metal"},
        {"VX_SoulReaver", 4, 16, 5, {"Taunt", "Counter Attack"}, "/stab/flesh/metal"},
        {"VX_Warrior", 2, 17, 6, {"Protect", "Dual Wield"}, "/slice/armor/metal"},
        {"VX_Minotaur", 4, 13, 6, {"Roar", "Bull Charge"}, "axe/slice/flesh/metal"},
        {"VX_SkeletonWarrior", 2, 13, 1, {"Short Attack"}, "/stab/bone/shield"},
        {"VX_FireElemental", 4, 14, 2, {"Fire Shield", "Short Attack"}, "fire//monster/wood"},
        {"VX_IronGolem", 1, 17, 1, {"Stunning Blow", "Short Attack"}, "mace/stab/armor/metal"},
        {"VX_CrystalGolem", 4, 16, 2, {"Staggering Blow"}, "stone/stab/stone/stone"},
        {"VX_WaterElemental", 3, 13, 2, {"Giver of Life"}, "water//water/water"},
        {"VX_AirElemental", 3, 13, 2, {"Ethereal"}, "stone/wood/monster/wood"},
        {"VX_FleshGolem", 3, 12, 3, {"Body Guard", "Short Attack", "Unique"}, "/wood/flesh/metal"},
        {"VX_EarthElemental", 2, 15, 2, {"Crushing Blow", "Short Attack"}, "stone/stab/stone/stone"},
    };
    // Equal sizes, together with finding each of the distinct names below, mean that a class added
    // to the roster fails here until it gets a row.
    ASSERT_EQ(VX_UnitRoster::classes().size(), rows.size());
    for (const Row& r : rows) {
        const auto* c = VX_UnitRoster::find(r.cls);
        ASSERT_NE(c, nullptr) << r.cls;
        // Compares addresses: the short and the qualified name must lead to the same entry, not to
        // two equal ones.
        EXPECT_EQ(c, VX_UnitRoster::find(c->qualifiedName()));
        EXPECT_EQ(c->strength, r.s) << r.cls;
        EXPECT_EQ(c->defense, r.d) << r.cls;
        EXPECT_EQ(c->life, r.l) << r.cls;
        // Taken straight from the roster, without Move and Attack, since the rows start at index
        // 2.
        std::vector<std::string> names;
        for (const auto& a : c->abilities) names.push_back(a.name);
        EXPECT_EQ(names, r.abilities) << r.cls;
        EXPECT_EQ(c->customWeaponType + "/" + c->weaponType + "/" + c->hitType + "/" + c->blockType, r.sounds)
            << r.cls;
        // Valor steps belong to thaumarch abilities only.
        for (const auto& a : c->abilities) {
            if (c->family != VX_UnitRoster::MAGE) {
                EXPECT_EQ(a.requiredValor, 0) << r.cls << " " << a.name;
            }
        }
        // Every passive the roster names has its data.
        for (const auto& a : c->abilities) {
            if (a.passive) {
                // The catalogue is searched by the ability's class name, not by the display name
                // that the rows list.
                EXPECT_NE(VX_PassiveCatalogue::find(a.className), nullptr) << a.className;
            }
        }
    }
}

TEST(VX_UnitRoster, ComputerPlayerValuesByFamilyAndClass) {
    for (const auto& c : VX_UnitRoster::classes()) {
        const bool psionist = c.className == "VX_Psionist";
        // Family decides first, and the class name matters only for what is left: a skeleton
        // warrior is worth 0.9 and the other creatures 1.0.
        const double points = c.family == VX_UnitRoster::MAGE       ? 9
                              : c.family == VX_UnitRoster::GUARDIAN ? 3.5
                              : c.className == "VX_SkeletonWarrior" ? 0.9
                                                                     : 1.0;
        EXPECT_EQ(c.pointValue, points) << c.className;
        // The Psionist is the one class outside the mage family that advances by line of sight.
        EXPECT_EQ(c.advanceByLineOfSight, c.family == VX_UnitRoster::MAGE || psionist) << c.className;
        // Being a mage is not enough for a weak attack: the Fighter Mage has none, while the
        // Psionist, a guardian, has one.
        const bool weak = psionist || c.className == "VX_Sorceress" || c.className == "VX_Summoner" ||
                          c.className == "VX_Wizard";
        EXPECT_EQ(c.weakAttack, weak) << c.className;
        // Holds in both directions: creatures have an empty sex, and mages and guardians must have
        // one set.
        EXPECT_EQ(c.sex.empty(), c.family == VX_UnitRoster::CREATURE) << c.className;
    }
}

TEST(VX_UnitRoster, AgreesWithTheHeroTable) {
    for (const auto& row : VX_StaticData::heroTable) {
        // The id is dereferenced unchecked, so each row of the hero table must carry one.
        const auto* c = VX_UnitRoster::fromClassId(*row.classId);
        ASSERT_NE(c, nullptr) << row.label;
        EXPECT_EQ(c->qualifiedName(), row.definition);
        EXPECT_EQ(c->unitName, row.label);
        EXPECT_EQ(c->art, row.asset);
        // Rows without a strength, such as the creatures 14 and 15, skip the number checks. A row
        // that has a strength must have defense and life as well, because both are dereferenced
        // here.
        if (row.strength) {
            EXPECT_EQ(c->strength, *row.strength) << row.label;
            EXPECT_EQ(c->defense, *row.defense) << row.label;
            EXPECT_EQ(c->life, *row.life) << row.label;
        }
    }
    // Hero ids end at 15 although the roster holds 21 classes, so the remaining creatures can be
    // found by name but not by id.
    EXPECT_EQ(VX_UnitRoster::fromClassId(16), nullptr);
    EXPECT_EQ(VX_UnitRoster::find("VX_Nobody"), nullptr);
}

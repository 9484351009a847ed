#pragma once

#include <optional>
#include <string>
#include <vector>

// The data of the 21 unit classes: names, numbers, abilities behind Move and Attack (in
// index order from 2), art and impact sound keys, and the computer player's values. The
// unit classes are built from these rows, so a class and its row can never disagree.
class VX_UnitRoster {
public:
    VX_UnitRoster() = delete;

    static constexpr const char* MAGE = "Mage";
    static constexpr const char* GUARDIAN = "Guardian";
    static constexpr const char* CREATURE = "Creature";
    static constexpr int FIRST_CLASS_ABILITY_INDEX = 2;

    struct Ability {
        std::string name;       // the ability's name ("Flash")
        bool passive = false;   // a passive container, otherwise a unit action
        std::string className;  // the ability class ("VX_Flash")
        int requiredValor = 0;
    };

    struct UnitClass {
        std::string className;  // "VX_FighterMage"
        std::string family;     // MAGE, GUARDIAN or CREATURE
        std::string unitName;
        std::string sex;  // "male", "female" or empty for creatures
        int strength = 0;
        int defense = 0;
        int life = 0;
        std::string art;  // the art base name; + "_Profile", + "_Model"
        std::optional<int> classId;
        std::vector<Ability> abilities;
        std::string customWeaponType, weaponType, hitType, blockType;
        double pointValue = 0;
        bool advanceByLineOfSight = false;  // the line-of-sight probe leads the unit forward
        bool weakAttack = false;            // its Attack counts as a weak physical attack

        // "vx.gridObjects.attackers.units." + family package + "." + class name.
        std::string qualifiedName() const;
        std::string profileArtClassName() const { return art + "_Profile"; }
        std::string unitModelClassName() const { return art + "_Model"; }
    };

    static const std::vector<UnitClass>& classes();
    // By class name ("VX_Rogue") or qualified name; null when unknown.
    static const UnitClass* find(const std::string& name);
    // By hero-table class id (1 to 15); null otherwise.
    static const UnitClass* fromClassId(int classId);
};

/*
 * Works out what a spell costs and how its school is named and tinted. The discount is read from
 * the casting unit each time the cost is asked for, so a change in the mage's discounts shows at
 * once.
 */
#include "vx/abilities/actions/VX_Spell.hpp"

#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

int VX_Spell::cost() const {
    // With a base cost of 3 and a discount of 1, an action of type "Spell" costs 2, while a
    // special action still costs 3.
    return actionType == "Spell" ? myCost - costDiscount() : myCost;
}

int VX_Spell::costDiscount() const {
    // The cast gives null for a missing user as well as for one that is not a mage, and both mean
    // no discount.
    const auto* mage = dynamic_cast<const VX_Mage*>(abilityUser());
    if (!mage) return 0;
    switch (spellSchool_) {
        case AUGMENTATION: return mage->augmentationDiscount;
        case DESTRUCTION: return mage->destructionDiscount;
        case MANIPULATION: return mage->manipulationDiscount;
        case RECOVERY: return mage->recoveryDiscount;
        case SUMMON: return mage->summonDiscount;
        default: return 0;
    }
}

void VX_Spell::setSpellSchool(int school) {
    // Number and name are set together, because the name is stored and not derived when read.
    spellSchool_ = school;
    spellSchoolName_ = schoolName(school);
}

std::string VX_Spell::schoolName(int school) {
    switch (school) {
        case AUGMENTATION: return "Augmentation";
        case DESTRUCTION: return "Destruction";
        case MANIPULATION: return "Manipulation";
        case RECOVERY: return "Recovery";
        case SUMMON: return "Summon";
        default: return "Unknown";
    }
}

std::uint32_t VX_Spell::schoolTint(int school) {
    switch (school) {
        case AUGMENTATION: return 0x4D583D;
        case DESTRUCTION: return 0x6B3331;
        case MANIPULATION: return 0x473F59;
        case RECOVERY: return 0x5B7483;
        case SUMMON: return 0xD57704;
        default: return 0xFFFFFF;
    }
}

#pragma once

#include <cstdint>
#include <string>

#include "vx/abilities/VX_TargetingAction.hpp"

// The base of every spell and special action: a targeting action with a spell school
// and a spell type. A deck card's cost drops by the casting thaumarch's discount for
// its school.
class VX_Spell : public VX_TargetingAction {
public:
    static constexpr int AUGMENTATION = 1;
    static constexpr int DESTRUCTION = 2;
    static constexpr int MANIPULATION = 3;
    static constexpr int RECOVERY = 4;
    static constexpr int SUMMON = 5;

    static constexpr int ATTACK_SPELL = 1;
    static constexpr int LASTING_EFFECT = 2;
    static constexpr int SUMMON_SPELL = 3;
    static constexpr int PLAY_AND_DISCARD = 4;

    int cost() const override;
    // The thaumarch user's discount for this school; 0 for any other user.
    int costDiscount() const;

    int spellSchool() const { return spellSchool_; }
    // Also sets the school name.
    void setSpellSchool(int school);
    const std::string& spellSchoolName() const { return spellSchoolName_; }
    static std::string schoolName(int school);

    int spellType = 0;

    std::uint32_t tintColor() const { return schoolTint(spellSchool_); }
    static std::uint32_t schoolTint(int school);

private:
    int spellSchool_ = 0;
    std::string spellSchoolName_ = "Unknown";
};

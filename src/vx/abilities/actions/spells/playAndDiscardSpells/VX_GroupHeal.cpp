/*
 * Heals each ally in the target list for 2 life, then plays the clips for all of them together in
 * one closing step.
 */
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_GroupHeal.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"

namespace {
constexpr int kHealAmount = 2;
}

VX_GroupHeal::VX_GroupHeal() {
    describeCard("Group Heal", "groupHeal_icon", RECOVERY, 2, "All visible allies recover 2 lost life.");
    primaryTargetType = "ally";
    primaryTargetCount = 0;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "Spell_nh_surge_of_healing";
    actionGroup_ = HEALING;
    constructAssets();
}

void VX_GroupHeal::myEffect() {
    for (std::size_t i = 0; i < primaryTargetsToActOn.size(); ++i)
        if (auto unit = targetUnit(i)) changeLife(*unit, kHealAmount);
    playAnimation(myClip, primaryTargetsToActOn);
}

// Judges one unit at a time: any lost life counts, unless the class-wide switch is off, which
// rejects every unit.
bool VX_GroupHeal::makesSenseToUse(const VX_AIUnit* unit) const {
    return SHOULD_BE_USED && unit && unit->lifeRemaining() < unit->lifeValue();
}

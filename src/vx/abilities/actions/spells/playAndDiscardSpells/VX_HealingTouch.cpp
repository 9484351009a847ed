/*
 * Heals one ally for 3 life, with targeting limited to units next to the caster.
 */
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_HealingTouch.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"

namespace {
constexpr int kHealAmount = 3;
}

VX_HealingTouch::VX_HealingTouch() {
    describeCard("Healing Touch", "healingTouch_icon", RECOVERY, 1, "Target adjacent ally recovers 3 lost life.");
    primaryTargetType = "ally";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetAdjacent(); };
    chargeSound = "Spell_nh_surge_of_healing";
    actionGroup_ = HEALING;
    constructAssets();
}

void VX_HealingTouch::myEffect() {
    if (auto unit = targetUnit(0)) changeLife(*unit, kHealAmount);
    playAnimation(myClip, primaryTargetsToActOn);
}

namespace {
constexpr int kWorthHealing = 2;
}

// Accepts 2 lost life, one less than the heal restores, so a little waste is tolerated. A null
// unit gives false.
bool VX_HealingTouch::makesSenseToUse(const VX_AIUnit* unit) const {
    return unit && unit->lifeLost() >= kWorthHealing;
}

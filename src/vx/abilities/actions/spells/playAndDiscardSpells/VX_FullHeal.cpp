/*
 * Heals one visible ally for 5 life and tells the computer player when an ally has lost enough to
 * justify it.
 */
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_FullHeal.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"

namespace {
constexpr int kHealAmount = 5;
}

VX_FullHeal::VX_FullHeal() {
    describeCard("Heal", "fullHeal_icon", RECOVERY, 2, "Target ally recovers 5 lost life.");
    primaryTargetType = "ally";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "Spell_nh_surge_of_healing";
    actionGroup_ = HEALING;
    constructAssets();
}

void VX_FullHeal::myEffect() {
    if (auto unit = targetUnit(0)) changeLife(*unit, kHealAmount);
    playAnimation(myClip, primaryTargetsToActOn);
}

namespace {
constexpr int kWorthHealing = 3;
constexpr int kMageWorthHealing = 2;
}  // namespace

// A unit with 3 lost life qualifies. With 2 lost it does so only if isThaumarch() is true, and
// with 1 lost it never does.
bool VX_FullHeal::makesSenseToUse(const VX_AIUnit* unit) const {
    if (!unit) return false;
    return unit->lifeLost() >= kWorthHealing ||
           (unit->isThaumarch() && unit->lifeLost() >= kMageWorthHealing);
}

/*
 * Heals one visible ally for 1 life and keeps the caster out of the target list. The rule text is
 * built on demand instead of being stored, because it names the caster.
 */
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_CombatHealing.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_CombatHealing::VX_CombatHealing() {
    describeCard("Combat Healing", "combatHealing_icon", RECOVERY, 1, "");
    hotKey = "H";
    primaryTargetType = "ally";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "Spell_nh_surge_of_healing";
    actionGroup_ = HEALING;
    constructAssets();
}

// Replaces the blank text given to describeCard. Without a user the name is left out.
std::string VX_CombatHealing::abilityDescription() const {
    return "Target ally recovers 1 lost life. " +
           (myAbilityUser ? myAbilityUser->unitName() : std::string()) + " may not heal herself.";
}

// The Paladin herself is never offered.
void VX_CombatHealing::enableTargeting(const std::shared_ptr<VX_GridObject>& object) {
    // The user is cast to the grid object base so that both pointers compare as the same type.
    if (object && object.get() == static_cast<VX_GridObject*>(myAbilityUser)) return;
    VX_PlayAndDiscard::enableTargeting(object);
}

void VX_CombatHealing::myEffect() {
    if (auto unit = targetUnit(0)) changeLife(*unit, 1);
    playAnimation(myClip, primaryTargetsToActOn);
}

// One lost life is enough, since the heal restores just 1.
bool VX_CombatHealing::makesSenseToUse(const VX_AIUnit* unit) const {
    return unit && unit->lifeRemaining() < unit->lifeValue();
}

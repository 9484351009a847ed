/*
 * Sets up a one-target attack spell and narrows it twice: enableTargeting drops units that do not
 * have exactly 1 life, and getEstDamage values the shot for the computer player before the target
 * is that weak.
 */
#include "vx/abilities/actions/spells/attackSpells/VX_FinishingShot.hpp"

#include "foundation/Utils.hpp"
#include "vx/ai/VX_AIUnit.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/services/VX_SpellVisuals.hpp"

VX_FinishingShot::VX_FinishingShot() {
    myAbilityName = "Finishing Shot";
    myIconClassName = "finishingShot_icon";
    myAbilityDescription = "Roll 3 attack dice against target unit with 1 life remaining.";
    setCost(1);
    hotKey = "F";
    myStrengthValue = 3;
    myAttackAnimationClass = VX_SpellVisuals::FINISHING_SHOT;
    chargeSound = "Spell_Pwr_ft_wavesofforce_charge";
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    constructAssets();
}

void VX_FinishingShot::enableTargeting(const std::shared_ptr<VX_GridObject>& object) {
    const auto* unit = dynamic_cast<const VX_Unit*>(object.get());
    if (unit && unit->lifeRemaining() == 1) VX_AttackSpell::enableTargeting(object);
}

double VX_FinishingShot::getEstDamage(const VX_AIUnit& target) const {
    if (!myAbilityUser || target.lifeRemaining() <= 0) return 0;
    const VX_AIAttackerStats shot = attackerStats();
    const double p = VX_AIEstimates::getProbOfHit(shot.precisionBonus, target.defenseValue());
    const double a = VX_AIEstimates::getAverageDamage(shot, target);
    const double own = VX_AIEstimates::getAverageDamage(myAbilityUser->attackerStats(), target);
    const double n = VX_AIEstimates::getEstNumDice(own, target);
    // The user's own attack must first take all but one life: a target with 3 life needs 2 or more
    // successes from n dice, one with 1 life needs 0. That chance scales the shot's average damage
    // a.
    return Utils::xOrMoreSuccess(target.lifeRemaining() - 1, n, p) * a;
}

/*
 * Sets up a Defense -4 modifier for one visible enemy, and filters the targets while they are
 * being offered, so that lightly armored units never become selectable.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_SunderArmor.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_SunderArmor::VX_SunderArmor() {
    myAbilityName = "Sunder Armor";
    myIconClassName = "sunderArmor_icon";
    myAbilityDescription =
        "Target enemy with Defense of 15 or greater gets Defense -4 until the end of your turn.";
    setCost(1);
    defenseModifier = -4;
    setEffectDuration(UNTIL_END_OF_TURN);
    negativeEffect = true;
    primaryTargetType = "enemy";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "Spell_cd_debuff_charge";
    castSound = "Spell_Pwr_x_stone_form_end";
}

// Only an enemy whose current defense, modifiers included, is 15 or more is offered.
void VX_SunderArmor::enableTargeting(const std::shared_ptr<VX_GridObject>& object) {
    // Objects that are not units fail the cast and are skipped. A unit at defense 15 is offered
    // and would drop to 11; one at 14 is not.
    const auto* unit = dynamic_cast<const VX_Unit*>(object.get());
    if (unit && unit->defenseValue() >= MIN_DEFENSE) VX_ModifierSpell::enableTargeting(object);
}

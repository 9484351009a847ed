/*
 * Sets up a +1 Defense spell for one visible ally.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_ArmorOfAegis.hpp"

VX_ArmorOfAegis::VX_ArmorOfAegis() {
    myAbilityName = "Armor of Aegis";
    myIconClassName = "armorOfAegis_icon";
    myAbilityDescription = "Target ally gets Defense +1 until defeated.";
    setCost(1);
    // castAmount makes this 2 for a Superior cast; the SUPPORT group keeps the damage and threat
    // estimates at 0.
    defenseModifier = 1;
    setEffectDuration(UNTIL_DEFEATED);
    primaryTargetType = "ally";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "Spell_Pwr_x_ravanging_strike_charge";
    castSound = "Spell_Pwr_ft_power_charge";
}

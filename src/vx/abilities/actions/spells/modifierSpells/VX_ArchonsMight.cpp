/*
 * Sets up a +1 Strength spell for one visible ally, with no turn limit.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_ArchonsMight.hpp"

VX_ArchonsMight::VX_ArchonsMight() {
    myAbilityName = "Archon's Might";
    myIconClassName = "archonsMight_icon";
    myAbilityDescription = "Target ally gets Strength +1 until defeated.";
    setCost(2);
    attackModifier = 1;
    setEffectDuration(UNTIL_DEFEATED);
    // Scales only the computer player's estimate: a gain of 0.4 damage counts as 0.6.
    persistentBonus = 1.5;
    primaryTargetType = "ally";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "Spell_Pwr_x_ravanging_strike_charge";
    castSound = "Spell_Pwr_ft_warcry_cast";
}

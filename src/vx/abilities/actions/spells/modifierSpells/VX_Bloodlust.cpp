/*
 * Sets up a +2 Strength spell whose end depends on what its carrier does.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_Bloodlust.hpp"

VX_Bloodlust::VX_Bloodlust() {
    myAbilityName = "Bloodlust";
    myIconClassName = "bloodlust_icon";
    myAbilityDescription = "Target ally gets Strength +2 until the end of a round they do not attack.";
    setCost(2);
    attackModifier = 2;
    setEffectDuration(UNTIL_END_OF_TURN_IT_DID_NOT_ATTACK);
    // Weights the estimated damage gain, 1.0 becoming 1.5; the Strength placed is unaffected.
    persistentBonus = 1.5;
    primaryTargetType = "ally";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "Spell_Pwr_x_ravanging_strike_charge";
    castSound = "Spell_Pwr_ft_warcry_cast";
}

/*
 * Sets up a +1 Life spell for one visible ally.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_Bloom.hpp"

VX_Bloom::VX_Bloom() {
    myAbilityName = "Bloom";
    myIconClassName = "bloom_icon";
    myAbilityDescription = "Target ally gets Life +1 until defeated.";
    setCost(1);
    // estimateAmounts fills in no life amount, so this does not enter the damage estimates.
    lifeModifier = 1;
    setEffectDuration(UNTIL_DEFEATED);
    primaryTargetType = "ally";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "Spell_Pwr_x_ravanging_strike_charge";
    castSound = "Spell_nh_heal_hit";
}

/*
 * Sets up a -1 Defense spell for one visible enemy.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_Hex.hpp"

VX_Hex::VX_Hex() {
    myAbilityName = "Hex";
    myIconClassName = "cripple_icon";
    myAbilityDescription = "Target enemy gets Defense -1 until defeated.";
    setCost(1);
    // Negative amounts grow downwards: castAmount turns -1 into -2 for a Superior cast.
    defenseModifier = -1;
    setEffectDuration(UNTIL_DEFEATED);
    negativeEffect = true;
    persistentBonus = 1.5;
    primaryTargetType = "enemy";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "Spell_cd_debuff_charge";
    castSound = "Spell_Pwr_x_stone_form_end";
}

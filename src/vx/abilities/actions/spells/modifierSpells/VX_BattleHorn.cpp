/*
 * Sets up a +2 Strength spell for a whole group of allies.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_BattleHorn.hpp"

VX_BattleHorn::VX_BattleHorn() {
    myAbilityName = "Battle Horn";
    myIconClassName = "battleHorn_icon";
    myAbilityDescription = "All visible allies get Strength +2 until the start of your next turn.";
    setCost(2);
    attackModifier = 2;
    setEffectDuration(UNTIL_START_OF_NEXT_TURN);
    primaryTargetType = "ally";
    // Zero stands for no fixed number here; myEffect enchants each target it finds in
    // primaryTargetsToActOn.
    primaryTargetCount = 0;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "Spell_Pwr_x_ravanging_strike_charge";
    castSound = "en_obj_prophet_call";
}

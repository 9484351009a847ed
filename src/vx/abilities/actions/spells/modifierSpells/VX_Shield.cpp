#include "vx/abilities/actions/spells/modifierSpells/VX_Shield.hpp"

VX_Shield::VX_Shield() {
    myAbilityName = "Shield";
    myIconClassName = "shield_icon";
    myAbilityDescription = "Target ally gets Defense +10 until the start of your next turn.";
    setCost(0);
    defenseModifier = 10;
    setEffectDuration(UNTIL_START_OF_NEXT_TURN);
    primaryTargetType = "ally";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "Spell_Pwr_x_ravanging_strike_charge";
    castSound = "Spell_Pwr_ft_power_charge";
}

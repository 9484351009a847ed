/*
 * Sets up a spell that raises its own user's Strength and Defense by 3 and words its description
 * on request.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_DragonsFury.hpp"

VX_DragonsFury::VX_DragonsFury() {
    myAbilityName = "Dragon's Fury";
    myIconClassName = "dragonsFury_icon";
    setCost(2);
    hotKey = "R";
    myRequiredValor = 15;
    attackModifier = 3;
    defenseModifier = 3;
    setEffectDuration(UNTIL_START_OF_NEXT_TURN);
    persistentBonus = 1.5;
    primaryTargetType = "ally";
    primaryTargetCount = 0;
    primaryTargetingMethod = [this] { targetSelf(); };
    chargeSound = "Spell_Pwr_x_ravanging_strike_charge";
    castSound = "Spell_Pwr_ft_warcry_cast";
}

// Built on each call, since the user is not yet known when the constructor runs.
std::string VX_DragonsFury::abilityDescription() const {
    return abilityUserName() + " gets Strength +3, Defense +3 until the start of your next turn.";
}

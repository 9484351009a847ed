/*
 * Sets up a free Defense +10 spell for one visible ally, and tells the computer player which units
 * are worth it.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_Shield.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"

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

// The cast also turns a null or non-unit argument into false. A hero at defense 16 qualifies, one
// at 17 does not.
bool VX_Shield::makesSenseToUse(const VX_AIUnit* unit) const {
    const auto* u = dynamic_cast<const VX_Unit*>(unit);
    return u && u->cardType != VX_UnitRoster::CREATURE && u->defenseValue() < SENSIBLE_DEFENSE_BELOW;
}

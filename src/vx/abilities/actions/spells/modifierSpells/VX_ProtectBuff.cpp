/*
 * Configures a modifier spell as a Defense +4 bonus that is placed without the cast animation.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_ProtectBuff.hpp"

VX_ProtectBuff::VX_ProtectBuff() {
    myAbilityName = "Protect";
    myIconClassName = "protect_icon";
    defenseModifier = 4;
    setEffectDuration(UNTIL_START_OF_NEXT_TURN);
    useCastAnimation = false;
    primaryTargetType = "unit";
}

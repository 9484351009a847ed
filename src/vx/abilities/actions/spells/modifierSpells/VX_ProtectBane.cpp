/*
 * Configures a modifier spell as a Defense -4 penalty that is placed without the cast animation.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_ProtectBane.hpp"

VX_ProtectBane::VX_ProtectBane() {
    myAbilityName = "Protect Penalty";
    myIconClassName = "protect_icon";
    defenseModifier = -4;
    setEffectDuration(UNTIL_START_OF_NEXT_TURN);
    useCastAnimation = false;
    primaryTargetType = "unit";
}

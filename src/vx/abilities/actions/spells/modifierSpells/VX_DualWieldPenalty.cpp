/*
 * Sets up a -2 Defense effect that enchantUnit places directly, so it sets no cost, sounds or
 * targeting method.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_DualWieldPenalty.hpp"

VX_DualWieldPenalty::VX_DualWieldPenalty() {
    myAbilityName = "Dual Wield Penalty";
    myIconClassName = "dualWield_icon";
    defenseModifier = -2;
    setEffectDuration(UNTIL_START_OF_NEXT_TURN);
    useCastAnimation = false;
    primaryTargetType = "unit";
}

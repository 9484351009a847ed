/*
 * Sets up a single-target attack spell that reaches adjacent units only; its dice and its damage
 * bonus are both in place before constructAssets runs, so keep that call last.
 */
#include "vx/abilities/actions/spells/attackSpells/VX_Disintegrate.hpp"

#include "vx/services/VX_SpellVisuals.hpp"

VX_Disintegrate::VX_Disintegrate() {
    myAbilityName = "Disintegrate";
    myIconClassName = "disintegrate_icon";
    myAbilityDescription =
        "Roll 4 attack dice against an adjacent unit. If unit is damaged, they lose an additional 2 life.";
    setCost(3);
    myStrengthValue = 4;
    myAttackAnimationClass = VX_SpellVisuals::FIRE_BALL;
    chargeSound = "obj_burningtorch";
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetAdjacent(); };
    myDamagePlus = kExtraDamage;
    constructAssets();
}

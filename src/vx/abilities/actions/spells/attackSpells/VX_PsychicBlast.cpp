/*
 * Sets up an attack spell against one visible unit that differs from its siblings in its attack
 * type.
 */
#include "vx/abilities/actions/spells/attackSpells/VX_PsychicBlast.hpp"

#include "vx/services/VX_SpellVisuals.hpp"

VX_PsychicBlast::VX_PsychicBlast() {
    myAbilityName = "Psychic Blast";
    myIconClassName = "psychicBlast_icon";
    myAbilityDescription = "Roll 3 attack dice against target unit.  Results of 13 or more cause 1 damage.";
    setCost(1);
    hotKey = "P";
    myStrengthValue = 3;
    myAttackAnimationClass = VX_SpellVisuals::PSYCHIC_BLAST;
    chargeSound = "dmage_sphere";
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    // Set before constructAssets, like the other fields, so that the type is known when that call
    // runs.
    myAttackType = "P";
    constructAssets();
}

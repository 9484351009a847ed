/*
 * Sets up an attack spell by filling in its fields, then calling constructAssets and last
 * stunOnHit; the target count of 0 means every enemy that targetVisible offers, not none.
 */
#include "vx/abilities/actions/spells/attackSpells/VX_Blizzard.hpp"

#include "vx/services/VX_SpellVisuals.hpp"

VX_Blizzard::VX_Blizzard() {
    myAbilityName = "Blizzard";
    myIconClassName = "blizzard_icon";
    myAbilityDescription =
        "Roll 3 attack dice against each visible enemy.  Any units that take damage are stunned.";
    setCost(3);
    myStrengthValue = 3;
    myAttackAnimationClass = VX_SpellVisuals::BLIZZARD;
    chargeSound = "Spell_cd_steal_magic_cast";
    primaryTargetType = "enemy";
    primaryTargetCount = 0;
    primaryTargetingMethod = [this] { targetVisible(); };
    constructAssets();
    stunOnHit();
}

/*
 * Sets up an attack spell against one visible unit, in the order fields, constructAssets,
 * stunOnHit; the same dice and stun as Blizzard, but for a single target.
 */
#include "vx/abilities/actions/spells/attackSpells/VX_IceShards.hpp"

#include "vx/services/VX_SpellVisuals.hpp"

VX_IceShards::VX_IceShards() {
    myAbilityName = "Ice Shards";
    myIconClassName = "iceShards_icon";
    myAbilityDescription = "Roll 3 attack dice against target unit. If unit takes damage, it is stunned.";
    setCost(1);
    myStrengthValue = 3;
    myAttackAnimationClass = VX_SpellVisuals::ICE_SHARDS;
    chargeSound = "Spell_cd_steal_magic_cast";
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    constructAssets();
    stunOnHit();
}

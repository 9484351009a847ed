/*
 * Sets up an attack spell against visible enemies without a limit on their number, which is what
 * the target count of 0 stands for; constructAssets runs last.
 */
#include "vx/abilities/actions/spells/attackSpells/VX_MeteorShower.hpp"

#include "vx/services/VX_SpellVisuals.hpp"

VX_MeteorShower::VX_MeteorShower() {
    myAbilityName = "Meteor Shower";
    myIconClassName = "meteorShower_icon";
    myAbilityDescription = "Roll 3 attack dice against each visible enemy.";
    setCost(2);
    myStrengthValue = 3;
    myAttackAnimationClass = VX_SpellVisuals::METEOR;
    chargeSound = "Spell_cd_cripple_cast";
    primaryTargetType = "enemy";
    primaryTargetCount = 0;
    primaryTargetingMethod = [this] { targetVisible(); };
    constructAssets();
}

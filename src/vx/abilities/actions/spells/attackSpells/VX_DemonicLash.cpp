/*
 * Sets up a single-target attack spell whose fields are filled in before constructAssets runs.
 */
#include "vx/abilities/actions/spells/attackSpells/VX_DemonicLash.hpp"

#include "vx/gridObjects/VX_SpellAttacker.hpp"
#include "vx/services/VX_SpellVisuals.hpp"

VX_DemonicLash::VX_DemonicLash() {
    myAbilityName = "Demonic Lash";
    myIconClassName = "demonicLash_icon";
    myAbilityDescription =
        "Roll 3 attack dice against target unit.  If any dice hit, unit loses exactly 2 life.";
    setCost(1);
    myStrengthValue = 3;
    myAttackAnimationClass = VX_SpellVisuals::DEMONIC_LASH;
    chargeSound = "Spell_Pwr_cm_vilemorph_charge";
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    constructAssets();
    // This stays after constructAssets because it writes through mySpellAttacker, which has to
    // exist by then.
    mySpellAttacker->exactDamage = kExactDamage;
}

#include "vx/abilities/actions/spells/attackSpells/VX_SeekerMissile.hpp"

#include "vx/abilities/actions/spells/targetingShortcuts/VX_TS_8Spaces.hpp"
#include "vx/services/VX_SpellVisuals.hpp"

VX_SeekerMissile::VX_SeekerMissile() {
    myAbilityName = "Seeker Missile";
    myIconClassName = "seekerMissile_icon";
    myAbilityDescription = "Roll 4 attack dice against a unit up to 8 spaces away.";
    setCost(1);
    myStrengthValue = 4;
    myAttackAnimationClass = VX_SpellVisuals::METEOR;
    chargeSound = "Spell_nm_ripple_charge";
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetNumSpacesAway(kReach); };
    // The eight-spaces probe's search: where a probe-reach memo is open, its silent searches
    // share what the probes reached.
    static_assert(kReach == VX_TS_8Spaces::REACH_STEPS);
    reachProbe_ = true;
    constructAssets();
}

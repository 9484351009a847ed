#include "vx/abilities/actions/spells/attackSpells/VX_FireBall.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/services/VX_SpellVisuals.hpp"

VX_FireBall::VX_FireBall() {
    myAbilityName = "Fireball";
    myIconClassName = "fireBall_icon";
    myAbilityDescription = "Roll 4 attack dice against target unit and each unit surrounding it.";
    setCost(2);
    hotKey = "F";
    myRequiredValor = 10;
    myStrengthValue = 4;
    myAttackAnimationClass = VX_SpellVisuals::FIRE_BALL;
    chargeSound = "obj_burningtorch";
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    secondaryTargetType = "unit";
    secondaryTargetCount = 0;
    secondaryTargetingMethod = [this] { targetAroundPrimary(); };
    constructAssets();
}

// The board's one-step search with diagonals from the primary target's square; the
// primary target is not taken again, the caster is when it stands there.
void VX_FireBall::targetAroundPrimary() {
    auto* e = engine();
    if (!e || !e->grid || primaryTargetsToActOn.empty() || !primaryTargetsToActOn[0]) return;
    const auto primary = primaryTargetsToActOn[0];
    e->grid->pathTargeting(
        *primary, 1, [this, &primary](VX_Space& s) { offerUnitAt(s.gX(), s.gY(), primary.get()); }, true,
        true);
}

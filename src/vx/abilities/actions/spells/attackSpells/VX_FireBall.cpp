#include "vx/abilities/actions/spells/attackSpells/VX_FireBall.hpp"

#include <cstdlib>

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
// primary target is not taken again, the caster is when it stands there. A computer
// query weighs a square the caster would cast from: the caster stands there, not on its
// own square, so the splash counts it by that square.
void VX_FireBall::targetAroundPrimary() {
    auto* e = engine();
    if (!e || !e->grid || primaryTargetsToActOn.empty() || !primaryTargetsToActOn[0]) return;
    const auto primary = primaryTargetsToActOn[0];
    const auto from = referenceObject();
    const bool castsFromElsewhere = isAITargeting && myAbilityUser && from && from.get() != myAbilityUser &&
                                    (from->gX() != myAbilityUser->x || from->gY() != myAbilityUser->y);
    searchRange(
        *e->grid, *primary, 1, true, true, [this, &primary, &from, castsFromElsewhere](VX_Space& s) {
            if (castsFromElsewhere && s.gX() == from->gX() && s.gY() == from->gY()) {
                if (primary.get() != myAbilityUser)
                    enableTargeting(std::static_pointer_cast<VX_GridObject>(myAbilityUser->weak_from_this().lock()));
                return;
            }
            if (castsFromElsewhere && s.gX() == myAbilityUser->x && s.gY() == myAbilityUser->y) return;
            offerUnitAt(s.gX(), s.gY(), primary.get());
        });
}

bool VX_FireBall::secondaryDependsOnSquare(const VX_AITarget& primary, const VX_Space* from) const {
    const VX_AIUnit* target = primary.unit;
    const VX_Space* at = target ? target->square() : nullptr;
    if (!at || !from || !myAbilityUser || target == static_cast<const VX_AIUnit*>(myAbilityUser)) return true;
    // From its own square the caster is counted where it stands; from a square within the
    // splash it is counted on that square.
    if (from->gX() == myAbilityUser->x && from->gY() == myAbilityUser->y) return true;
    return std::abs(from->gX() - at->gX()) <= 1 && std::abs(from->gY() - at->gY()) <= 1;
}

/*
 * Immobilizes each enemy in the target list when cast, then plays one flash clip per target. The
 * computer player weighs the spell by an estimated damage value, although the effect itself deals
 * none.
 */
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Entangle.hpp"

#include "vx/abilities/actions/spells/effectSpells/VX_Immobilize.hpp"
#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Entangle::VX_Entangle() {
    describeCard("Entangle", "entangle_icon", MANIPULATION, 2, "All visible enemies are immobilized.");
    primaryTargetType = "enemy";
    primaryTargetCount = 0;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "dmage_sphere";
    castSound = "obj_actor_stun";
    // Replaces the default recovery clip; its length in turn decides when the next command runs.
    myClip = MANIPULATION_FLASH;
    actionGroup_ = DISRUPTION;
    constructAssets();
}

void VX_Entangle::myEffect() {
    // A new effect object per unit: the removal of its one effect keeps it.
    for (std::size_t i = 0; i < primaryTargetsToActOn.size(); ++i)
        if (auto unit = targetUnit(i)) std::make_shared<VX_Immobilize>()->immobilize(*unit);
    playAnimation(myClip, primaryTargetsToActOn);
}

// Uses the shared immobilize estimate, per single target.
double VX_Entangle::getEstDamage(const VX_AIUnit& target) const {
    return VX_AIEstimates::getEstDamageImmobilize(target);
}

/*
 * Stuns one visible enemy and tells the AI when that is worth a card. The constructor sets card
 * text and targeting, and myEffect applies the stun before it plays the clip.
 */
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Sleep.hpp"

#include "vx/abilities/actions/spells/effectSpells/VX_Stun.hpp"
#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Sleep::VX_Sleep() {
    describeCard("Sleep", "sleep_icon", MANIPULATION, 1, "Target enemy is stunned.");
    primaryTargetType = "enemy";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "dmage_sphere";
    castSound = "obj_actor_stun";
    myClip = MANIPULATION_ANIMATION;
    actionGroup_ = DISRUPTION;
    constructAssets();
}

void VX_Sleep::myEffect() {
    // The stun comes from a fresh VX_Stun, and no target means no stun.
    if (auto unit = targetUnit(0)) std::make_shared<VX_Stun>()->stun(*unit);
    playAnimation(myClip, primaryTargetsToActOn);
}

namespace {
constexpr int kStillWorthLife = 2;
}

bool VX_Sleep::makesSenseToUse(const VX_AIUnit* unit) const {
    if (!unit) return false;
    // An unstunnable unit with 3 life still passes, one with 2 does not.
    return (unit->canBeStunned() || unit->lifeRemaining() > kStillWorthLife) && !unit->hasEffect("Stunned");
}

double VX_Sleep::getEstDamage(const VX_AIUnit& target) const {
    return VX_AIEstimates::getEstDamageStun(target);
}

/*
 * Sets up a spell that strips negative effects from one visible ally, and offers the computer
 * player allies that carry at least one.
 */
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Bless.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Bless::VX_Bless() {
    describeCard("Bless", "bless_icon", RECOVERY, 1, "Remove negative effects from target ally.");
    hotKey = "B";
    primaryTargetType = "ally";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "obj_trenchpuzz_activate";
    actionGroup_ = RESTORATIVE;
    constructAssets();
}

// With no unit at index 0 nothing is removed, but playAnimation still has to run because it ends
// the command.
void VX_Bless::myEffect() {
    if (auto unit = targetUnit(0)) unit->removeNegativeEffects();
    playAnimation(myClip, primaryTargetsToActOn);
}

bool VX_Bless::makesSenseToUse(const VX_AIUnit* unit) const {
    const auto* u = dynamic_cast<const VX_Unit*>(unit);
    return u && u->hasNegativeEffect();
}

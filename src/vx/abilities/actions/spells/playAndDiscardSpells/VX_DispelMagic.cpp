#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_DispelMagic.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_DispelMagic::VX_DispelMagic() {
    describe("Dispel Magic", "dispelMagic_icon", RECOVERY, 0, "Remove all status effects from target unit.");
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "obj_trenchpuzz_activate";
    actionGroup_ = CLEANSE;
    constructAssets();
}

// Effects that end only under a condition end now: the unit's clear-all flag is set
// while its removal steps run.
void VX_DispelMagic::myEffect() {
    if (auto unit = targetUnit(0)) unit->removeAllEffects();
    playAnimation(myClip, primaryTargetsToActOn);
}

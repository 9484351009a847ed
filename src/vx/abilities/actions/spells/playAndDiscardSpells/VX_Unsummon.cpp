#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Unsummon.hpp"

#include "vx/gridObjects/attackers/units/VX_Creature.hpp"

VX_Unsummon::VX_Unsummon() {
    describe("Unsummon", "unsummon_icon", RECOVERY, 1, "Destroy target creature.");
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "Spell_nh_healing_cascade_charge";
    castSound = "Spell_Pwr_nm_healingcascade_hit";
    actionGroup_ = CLEANSE;
    constructAssets();
}

void VX_Unsummon::enableTargeting(const std::shared_ptr<VX_GridObject>& object) {
    if (dynamic_cast<VX_Creature*>(object.get())) VX_PlayAndDiscard::enableTargeting(object);
}

void VX_Unsummon::myEffect() {
    if (auto unit = targetUnit(0)) unit->defeat();
    playAnimation(myClip, primaryTargetsToActOn);
}

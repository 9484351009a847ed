#include "vx/abilities/actions/spells/attackSpells/VX_FinishingShot.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/services/VX_SpellVisuals.hpp"

VX_FinishingShot::VX_FinishingShot() {
    myAbilityName = "Finishing Shot";
    myIconClassName = "finishingShot_icon";
    myAbilityDescription = "Roll 3 attack dice against target unit with 1 life remaining.";
    setCost(1);
    hotKey = "F";
    myStrengthValue = 3;
    myAttackAnimationClass = VX_SpellVisuals::FINISHING_SHOT;
    chargeSound = "Spell_Pwr_ft_wavesofforce_charge";
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    constructAssets();
}

void VX_FinishingShot::enableTargeting(const std::shared_ptr<VX_GridObject>& object) {
    const auto* unit = dynamic_cast<const VX_Unit*>(object.get());
    if (unit && unit->lifeRemaining() == 1) VX_AttackSpell::enableTargeting(object);
}

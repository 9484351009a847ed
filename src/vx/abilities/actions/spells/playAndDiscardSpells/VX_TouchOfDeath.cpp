/*
 * Takes a fixed 2 life from one adjacent unit, with no dice rolled here. Targeting admits units of
 * both teams, while makesSenseToUse narrows the AI's choice.
 */
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_TouchOfDeath.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_TouchOfDeath::VX_TouchOfDeath() {
    describeCard("Touch of Death", "touchOfDeath_icon", MANIPULATION, 2, "Target adjacent unit loses 2 life.");
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetAdjacent(); };
    chargeSound = "dmage_sphere";
    castSound = "Spell_Pwr_rg_silence_hit";
    myClip = MANIPULATION_FLASH;
    actionGroup_ = GUARANTEED_DAMAGE;
    constructAssets();
}

// Through the life setter, so a body guard takes the loss in the unit's place.
void VX_TouchOfDeath::myEffect() {
    // LIFE_LOSS is positive, so it is negated here to become a change of -2.
    if (auto unit = targetUnit(0)) changeLife(*unit, -LIFE_LOSS);
    playAnimation(myClip, primaryTargetsToActOn);
}

bool VX_TouchOfDeath::makesSenseToUse(const VX_AIUnit* unit) const {
    // Null is rejected before the team check dereferences it.
    return unit && isOtherTeam(*unit);
}

/*
 * Destroys one visible creature outright, whatever life it has left. Targeting drops other units
 * first, then the AI methods judge, estimate and rank what remains.
 */
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Unsummon.hpp"

#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/ai/VX_AISort.hpp"
#include "vx/gridObjects/attackers/units/VX_Creature.hpp"

VX_Unsummon::VX_Unsummon() {
    describeCard("Unsummon", "unsummon_icon", RECOVERY, 1, "Destroy target creature.");
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "Spell_nh_healing_cascade_charge";
    castSound = "Spell_Pwr_nm_healingcascade_hit";
    actionGroup_ = CLEANSE;
    constructAssets();
}

void VX_Unsummon::enableTargeting(const std::shared_ptr<VX_GridObject>& object) {
    // The target type admits all units, so this cast is what limits the card to creatures; a null
    // object fails it too.
    if (dynamic_cast<VX_Creature*>(object.get())) VX_PlayAndDiscard::enableTargeting(object);
}

void VX_Unsummon::myEffect() {
    if (auto unit = targetUnit(0)) unit->defeat();
    playAnimation(myClip, primaryTargetsToActOn);
}

bool VX_Unsummon::makesSenseToUse(const VX_AIUnit* unit) const {
    // A creature worth less than 1 point is not worth the card to the AI.
    return unit && isOtherTeam(*unit) && unit->pointValue() >= 1;
}

double VX_Unsummon::getEstDamage(const VX_AIUnit& target) const {
    // Defeat removes all remaining life, so that is the estimate: 4 life left counts as 4.
    return dynamic_cast<const VX_Creature*>(&target) ? target.lifeRemaining() : 0;
}

// The hardest creature to defeat otherwise goes first, then the most valuable.
std::vector<VX_AITarget> VX_Unsummon::sortPrimaryTargets(const std::vector<VX_AITarget>& targets) const {
    using Dir = VX_AISort::Dir;
    return VX_AISort::shuffledByKeys(
        targets,
        [](const VX_AITarget& t) {
            // Two keys, one for each direction below, without dereferencing the missing unit.
            if (!t.unit) return std::vector<double>(2, std::nan(""));
            return std::vector<double>{VX_AIEstimates::getAvgDiceToDefeat(*t.unit), t.unit->pointValue()};
        },
        {Dir::Descending, Dir::Descending});
}

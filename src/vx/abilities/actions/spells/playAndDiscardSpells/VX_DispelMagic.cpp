#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_DispelMagic.hpp"

#include <cmath>

#include "vx/VX_AI_Player.hpp"
#include "vx/ai/VX_AISort.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

namespace {

constexpr const char* CLEANSE_PHASE = "cleanse";

// The spell's player when it is a computer player, else none.
const VX_AI_Player* plannerOf(const VX_Player* player) {
    return dynamic_cast<const VX_AI_Player*>(player);
}

bool inCleansePhase(const VX_Player* player) {
    const VX_AI_Player* ai = plannerOf(player);
    return ai && ai->activePhase() == CLEANSE_PHASE;
}

}  // namespace

VX_DispelMagic::VX_DispelMagic() {
    describeCard("Dispel Magic", "dispelMagic_icon", RECOVERY, 0, "Remove all status effects from target unit.");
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

bool VX_DispelMagic::isBoostedEnemy(const VX_Unit& unit, int casterTeam) {
    if (unit.playerTeam() == casterTeam || unit.hasEffect("Stunned")) return false;
    const bool mightier = unit.strengthValue() > unit.baseStrengthValue() &&
                          (unit.hasEffect("Bloodlust") || unit.hasEffect("Archon's Might"));
    return mightier || unit.defenseValue() > unit.baseDefenseValue() ||
           unit.lifeValue() > unit.baseLifeValue() || unit.hasEffect("Barricade");
}

// An ally whose effects keep it standing (a Bloom on its last life) would be defeated by
// the cleansing: it is left as it is.
bool VX_DispelMagic::isHamperedAlly(const VX_Unit& unit, int casterTeam) {
    return unit.playerTeam() == casterTeam &&
           (unit.hasEffect("Imprison") || unit.hasEffect("Stunned") || unit.hasEffect("Immobilized")) &&
           unit.lifeRemaining() > unit.lifeFromEffects();
}

bool VX_DispelMagic::makesSenseToUse(const VX_AIUnit* unit) const {
    const auto* u = dynamic_cast<const VX_Unit*>(unit);
    if (!u) return false;
    const int team = myAbilityUser ? myAbilityUser->playerTeam() : -1;
    if (plannerOf(player()))
        return inCleansePhase(player()) ? isBoostedEnemy(*u, team) : isHamperedAlly(*u, team);
    return isBoostedEnemy(*u, team) || isHamperedAlly(*u, team);
}

// A computer player cleansing takes the most boosted enemy first; otherwise (tutorial
// hints sort for people too) the most valuable unit, the player's own first.
std::vector<VX_AITarget> VX_DispelMagic::sortPrimaryTargets(const std::vector<VX_AITarget>& targets) const {
    using Dir = VX_AISort::Dir;
    const bool cleansing = inCleansePhase(player());
    return VX_AISort::shuffledByKeys(
        targets,
        [cleansing](const VX_AITarget& t) {
            const auto* u = dynamic_cast<const VX_Unit*>(t.unit);
            if (!u) return std::vector<double>(2, std::nan(""));
            if (cleansing) return std::vector<double>{static_cast<double>(u->buffValue()), u->pointValue()};
            return std::vector<double>{u->pointValue(), static_cast<double>(u->isMine)};
        },
        {Dir::Descending, Dir::Descending});
}

/*
 * Sorts the units an action would strike from one position into enemies and allies of its user,
 * and passes on that position's figures. Both target lists are filled through forEachOnSide, which
 * asks isOnSide about each unit. The two threats are written from outside, so the ratio means
 * something only after that.
 */
#include "vx/ai/VX_TargetWithPositionEval.hpp"

#include "vx/ai/VX_AIUnit.hpp"
#include "vx/ai/VX_PositionEval.hpp"

VX_TargetWithPositionEval::VX_TargetWithPositionEval(VX_AIUnit* abilityUser, VX_AIUnit* target,
                                                     std::shared_ptr<VX_PositionEval> position)
    : primaryTarget(target), positionEval(std::move(position)), abilityUser_(abilityUser) {}

bool VX_TargetWithPositionEval::isOnSide(const VX_AIUnit* unit, bool enemies) const {
    // Without a user the team is -1, so a unit of team 1 counts as an enemy. A null unit is on
    // neither side.
    const int team = abilityUser_ ? abilityUser_->playerTeam() : -1;
    return unit && (unit->playerTeam() != team) == enemies;
}

std::vector<VX_AIUnit*> VX_TargetWithPositionEval::targetsOnSide(bool enemies) const {
    std::vector<VX_AIUnit*> out;
    forEachOnSide(enemies, [&out](VX_AIUnit& u) { out.push_back(&u); });
    return out;
}

std::vector<VX_AIUnit*> VX_TargetWithPositionEval::enemyTargets() const { return targetsOnSide(true); }

std::vector<VX_AIUnit*> VX_TargetWithPositionEval::allyTargets() const { return targetsOnSide(false); }

double VX_TargetWithPositionEval::enemyToAllyThreatRatio() {
    // An unset (NaN) ally threat also counts as none.
    if (!(allyActionThreat > 0)) allyActionThreat = 1;
    // The lifted ally threat stays stored. Enemy 6 over ally 0 gives 6 / 1 = 6; an infinite ally
    // threat gives 0.
    return enemyActionThreat / allyActionThreat;
}

double VX_TargetWithPositionEval::risk() const { return positionEval ? positionEval->risk : -1; }

int VX_TargetWithPositionEval::positionCost() const { return positionEval ? positionEval->positionCost() : 0; }

int VX_TargetWithPositionEval::conflicts() const { return positionEval ? positionEval->conflicts : 0; }

void VX_TargetWithPositionEval::destruct() {
    abilityUser_ = nullptr;
    primaryTarget = nullptr;
    positionEval.reset();
    secondaryTargets.clear();
}

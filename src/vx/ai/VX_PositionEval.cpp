/*
 * Rates the squares a unit could stand on and manages lists of such records. Targets are added
 * first; the ratings then read the units' current priorities on every call, so those must be set
 * beforehand. Lists share their records through shared_ptr, so a change made through one list
 * shows in the others, and filtering for an action therefore hands out copies.
 */
#include "vx/ai/VX_PositionEval.hpp"

#include <algorithm>

#include "vx/ai/VX_AIAction.hpp"
#include "vx/ai/VX_AISort.hpp"
#include "vx/ai/VX_AIUnit.hpp"

int VX_PositionEval::positionCost() const {
    return (requiresMove ? 1 : 0) + (requiresSprint ? 1 : 0) + cardCost + manaCost;
}

// Reorders the stored targets, so it is not const. A target without a unit counts as 0.
double VX_PositionEval::highestTargetPriority() {
    if (targetsForThisPosition.empty()) return 0;
    // VX_AISort::byKeys's order on the one key, sorted in place: reading a priority changes
    // nothing, and a stable sort by the same comparison gives the same order.
    auto priority = [](const VX_AITarget& t) { return t.unit ? t.unit->targetingPriority : 0.0; };
    std::stable_sort(targetsForThisPosition.begin(), targetsForThisPosition.end(),
                     [&priority](const VX_AITarget& a, const VX_AITarget& b) {
                         return VX_AISort::keyBefore(priority(a), priority(b), VX_AISort::Dir::Descending);
                     });
    const VX_AITarget& first = targetsForThisPosition.front();
    return first.unit ? first.unit->targetingPriority : 0.0;
}

double VX_PositionEval::priorityToDistanceRatio() {
    const double priority = highestTargetPriority();
    // No target: nothing to head for, whatever the distance (also 0).
    if (priority == 0) return 0;
    // The distance must have been set: the initial -1 would make the ratio negative.
    return priority / distance;
}

double VX_PositionEval::healingNeeds() const {
    double sum = 0;
    for (const VX_AITarget& t : targetsForThisPosition)
        if (t.unit) sum += t.unit->healingNeeds();
    return sum;
}

void VX_PositionEval::addTargetForThisPosition(const VX_AITarget& target) {
    for (const VX_AITarget& t : targetsForThisPosition)
        if (t == target) return;
    targetsForThisPosition.push_back(target);
}

void VX_PositionEval::destruct() {
    targetsForThisPosition.clear();
    actionsToGetHere.clear();
    space_ = nullptr;
}

// Gives the first match and skips null entries; callers must expect null when no record has the
// square.
std::shared_ptr<VX_PositionEval> VX_PositionEval::getEvalOfSpaceFrom(
    const VX_Space* square, const std::vector<std::shared_ptr<VX_PositionEval>>& list) {
    for (const auto& e : list)
        if (e && e->space() == square) return e;
    return nullptr;
}

// Copies commonGround alone. Target squares missing from the source keep their value.
void VX_PositionEval::mergeEvalData(const std::vector<std::shared_ptr<VX_PositionEval>>& source,
                                    const std::vector<std::shared_ptr<VX_PositionEval>>& target) {
    for (const auto& s : source) {
        if (!s) continue;
        if (auto t = getEvalOfSpaceFrom(s->space(), target)) t->commonGround = s->commonGround;
    }
}

// The targets are left out on purpose of the copy's fresh start: they belong to the record they
// were gathered for.
std::shared_ptr<VX_PositionEval> VX_PositionEval::copyPositionEval(const VX_PositionEval& record) {
    auto copy = std::make_shared<VX_PositionEval>(record.space());
    copy->distance = record.distance;
    copy->risk = record.risk;
    copy->cardCost = record.cardCost;
    copy->manaCost = record.manaCost;
    copy->requiresMove = record.requiresMove;
    copy->requiresSprint = record.requiresSprint;
    copy->actionsToGetHere = record.actionsToGetHere;
    copy->actionThreat = record.actionThreat;
    copy->commonGround = record.commonGround;
    copy->conflicts = record.conflicts;
    return copy;
}

bool VX_PositionEval::isAffordable(const VX_PositionEval& position, const VX_AIAction& action) {
    const int hand = action.handSize();
    // The card itself leaves the hand too: with 3 cards a position costing 2 is affordable (3 - 1
    // - 2 = 0), one costing 3 is not.
    if (action.isDeckCard() && hand - 1 - position.cardCost < 0) return false;
    if (action.costTypeName() == "Discard" && hand - action.cost() - position.cardCost < 0) return false;
    if (action.isBasicAttack() && position.requiresSprint) return false;
    return true;
}

std::vector<std::shared_ptr<VX_PositionEval>> VX_PositionEval::filterCopyArrayofPositionEvals(
    const std::vector<std::shared_ptr<VX_PositionEval>>& list, const VX_AIAction& action) {
    std::vector<std::shared_ptr<VX_PositionEval>> out;
    // Null entries are dropped and the order is kept.
    for (const auto& e : list)
        if (e && isAffordable(*e, action)) out.push_back(copyPositionEval(*e));
    return out;
}

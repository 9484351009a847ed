/*
 * Finds the squares a unit could stand on and estimates the damage its enemies would deal there.
 * The squares grow outward from the unit's own square, mover by mover, and each new one inherits
 * the costs, flags and route of the square it was reached from. Risk has two paths that should
 * give equal sums: a plain estimate that asks every enemy about one square, and SpaceRisk, which
 * gathers the enemies' threats on first use and then only tests whether each reaches the square.
 */
#include "vx/ai/VX_AIPositions.hpp"

#include <algorithm>

#include "vx/VX_Grid.hpp"
#include "vx/ai/VX_AIAction.hpp"
#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/ai/VX_AIUnit.hpp"
#include "vx/ai/VX_PositionEval.hpp"
#include "vx/ai/VX_TargetingData.hpp"
#include "vx/gridObjects/VX_Space.hpp"

namespace {

// Compared with a mover's abilityName() to set the requiresMove and requiresSprint flags, so the
// spelling must match exactly.
const char* const MOVE = "Move";
const char* const SPRINT = "Sprint";

void write(const VX_AIPositions::ThoughtLog& log, const std::string& line) {
    if (log) log(line);
}

}  // namespace

VX_AIPositions::Positions VX_AIPositions::getPositionDataForUnit(VX_AIUnit& unit, const VX_AIAction* action,
                                                                 const ThoughtLog& log) {
    const std::vector<VX_AIAction*> movers = unit.movers();
    // Enemies are judged by a plain move. Their move is put back as it was afterwards:
    // only this client plans, so nothing it probes may stay changed in the battle.
    std::string keptMoveType;
    // Only the front mover is switched. An empty keptMoveType afterwards means that nothing was
    // changed and nothing needs restoring.
    if (!movers.empty() && !unit.playerTakingTurn()) {
        keptMoveType = movers.front()->abilityName();
        movers.front()->setMoveType(MOVE);
    }
    Positions positions = reach(unit, movers, action, log);
    if (!keptMoveType.empty()) movers.front()->setMoveType(keptMoveType);
    return positions;
}

VX_AIPositions::Positions VX_AIPositions::reach(VX_AIUnit& unit, const std::vector<VX_AIAction*>& movers,
                                                const VX_AIAction* action, const ThoughtLog& log) {
    Positions positions;
    // The list is never empty: a unit without a square still yields one entry, whose space() is
    // null.
    positions.push_back(std::make_shared<VX_PositionEval>(unit.square()));
    if (!unit.square()) return positions;

    for (VX_AIAction* m : movers) {
        // An empty reason means the mover is usable.
        const std::string reason = m->canBeUsedByAI(true);
        if (!reason.empty()) {
            write(log, "I can't " + m->abilityName() + " because: " + reason);
            continue;
        }
        const std::string name = m->abilityName();
        // Squares this mover adds start only the movers after it.
        const size_t starts = positions.size();
        for (size_t i = 0; i < starts; ++i) {
            // Held by a copied pointer, because the push_back below can reallocate positions and
            // would leave a reference dangling.
            const std::shared_ptr<VX_PositionEval> from = positions[i];
            if (!from->space()) continue;
            for (VX_Space* s : m->offeredSquares(*from->space())) {
                // Squares dropped as unaffordable are not in the list, so a later start or mover
                // may still reach them by a cheaper route.
                if (VX_PositionEval::getEvalOfSpaceFrom(s, positions)) continue;
                auto e = std::make_shared<VX_PositionEval>(s);
                // The flags stick along a route: a square reached by another mover from a "Move"
                // square still requires the move.
                e->requiresMove = name == MOVE || from->requiresMove;
                e->requiresSprint = name == SPRINT || from->requiresSprint;
                // Card cost adds up along the route, but only unit abilities charge: from a square
                // costing 1, one that costs 2 gives 3, and any other mover leaves it at 1.
                e->cardCost = from->cardCost + (m->isUnitAbility() ? m->cost() : 0);
                e->manaCost = from->manaCost;
                e->actionsToGetHere = from->actionsToGetHere;
                // Every further square from here carries the same costs and flags.
                if (action && !VX_PositionEval::isAffordable(*e, *action)) break;
                e->actionsToGetHere.push_back({m, s});
                positions.push_back(e);
            }
        }
    }
    return positions;
}

void VX_AIPositions::calculateMovementDistances(VX_Grid& grid, const VX_GridObject& origin) {
    grid.pathTargeting(origin, VX_Grid::longestDistance, {}, false, true);
}

double VX_AIPositions::getSpaceRiskForUnit(const VX_Space* square, const VX_AIUnit& unit) {
    double risk = 0;
    for (VX_AIUnit* enemy : unit.enemyUnits())
        if (enemy) risk += VX_AIEstimates::getEstUnitDamage(*enemy, unit, square, true);
    return risk;
}

// One enemy action that could strike the unit: the probe whose reach decides whether it
// does from a square, and its damage, estimated the first time a square needs it.
struct VX_AIPositions::SpaceRisk::Reaching {
    VX_AIAction* action = nullptr;
    const VX_AIAction* probe = nullptr;
    // The probe's engage squares in address order, in reach_; -1 without a probe.
    int reach = -1;
    // A separate flag, since 0 is a valid estimate and can't stand for "not yet asked".
    bool damageKnown = false;
    double damage = 0;
};

VX_AIPositions::SpaceRisk::SpaceRisk(const VX_AIUnit& unit) : unit_(unit) {}

// Defined here, where Reaching is complete; the header only declares it, and destroying enemies_
// needs the full type.
VX_AIPositions::SpaceRisk::~SpaceRisk() = default;

double VX_AIPositions::SpaceRisk::on(const VX_Space* square) {
    // Without a square the estimate asks what the probes list, not what they reach.
    if (!square || !gatherEnemyReach) return getSpaceRiskForUnit(square, unit_);
    if (!gathered_) gather();
    // Read after gather(), which fixes byCells_ for this object's lifetime, so flipping the switch
    // later can't mismatch the stored form.
    const int cell = byCells_ ? VX_Grid::cellOf(square->gX(), square->gY()) : -1;
    double risk = 0;
    for (auto& actions : enemies_) {
        // Summed per enemy first, because floating-point addition depends on grouping: 0.1 + (0.2
        // + 0.3) gives 0.6, while adding from the left gives 0.6000000000000001.
        double sum = 0;
        for (Reaching& r : actions) {
            if (r.reach < 0) continue;
            const auto at = static_cast<std::size_t>(r.reach);
            if (cell >= 0) {
                if (!reachCells_[at][static_cast<std::size_t>(cell)]) continue;
            } else {
                const auto& reach = reach_[at];
                if (!std::binary_search(reach.begin(), reach.end(), square, std::less<>())) continue;
            }
            if (!r.damageKnown) {
                r.damage = r.action->getEstDamage(unit_);
                r.damageKnown = true;
            }
            sum += r.damage;
        }
        risk += sum;
    }
    return risk;
}

void VX_AIPositions::SpaceRisk::gather() {
    gathered_ = true;
    // The header spells the board size out as 13 * 11 = 143; this stops the build if the grid's
    // cell count differs, as cell numbers index the bitsets.
    static_assert(NUM_CELLS == static_cast<std::size_t>(VX_Grid::NUM_CELLS));
    byCells_ = reachByCells;
    for (VX_AIUnit* enemy : unit_.enemyUnits()) {
        if (!enemy) continue;
        auto& actions = enemies_.emplace_back();
        for (VX_AIAction* a : enemy->aiActions()) {
            if (!a->posesThreat() || !a->canBeUsedByAI(true).empty()) continue;
            Reaching r{a, enemy->probe(a->targetingShortcut())};
            if (r.probe) {
                // The actions that share a probe share its sorted squares.
                const auto known = std::find(probes_.begin(), probes_.end(), r.probe);
                // For a new probe this is the current size, the index it is about to get: with two
                // probes held, 2. It is taken before push_back, which may invalidate known.
                // probes_, reach_ and reachCells_ grow together, so one index serves all three.
                r.reach = static_cast<int>(known - probes_.begin());
                if (known == probes_.end()) {
                    probes_.push_back(r.probe);
                    const auto& engaged = r.probe->tD().engageSpaces;
                    auto& sorted = reach_.emplace_back();
                    auto& cells = reachCells_.emplace_back();
                    for (const VX_Space* q : engaged) {
                        if (const int cell = byCells_ && q ? VX_Grid::cellOf(q->gX(), q->gY()) : -1;
                            cell >= 0)
                            cells.set(static_cast<std::size_t>(cell));
                        else
                            sorted.push_back(q);
                    }
                    // std::less orders unrelated pointers consistently, which a bare < does not
                    // promise; the binary search in on() must use the same order.
                    std::sort(sorted.begin(), sorted.end(), std::less<>());
                }
            }
            actions.push_back(r);
        }
    }
}

void VX_AIPositions::getPositionRisksForUnit(const Positions& positions, const VX_AIUnit& unit) {
    // One object serves the whole list, so the enemies are gathered at most once.
    SpaceRisk risk(unit);
    for (const auto& p : positions)
        if (p) p->risk = risk.on(p->space());
}

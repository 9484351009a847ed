/*
 * Scores a targeting action by its best option and sets that score against the action's cost.
 * calculateGreatestThreat works in one of three ways, chosen by the action's target counts: a sum
 * for each position, enemy less ally threat for each candidate, or the best single target. On the
 * way it leaves the partial scores on the positions, candidates or units. threatToCostRatio reads
 * the stored threat, so the calculation has to run first.
 */
#include "vx/ai/VX_TargetingData.hpp"

#include <algorithm>
#include <limits>

#include "vx/ai/VX_AIAction.hpp"
#include "vx/ai/VX_AIUnit.hpp"
#include "vx/ai/VX_PositionEval.hpp"
#include "vx/ai/VX_TargetWithPositionEval.hpp"

// Reads action unchecked; calculateGreatestThreat calls it only after its own null test.
double VX_TargetingData::threatAgainst(const VX_AITarget& target) const {
    // A square carries no threat of its own.
    return target.unit ? action->getThreat(*target.unit) : 0.0;
}

void VX_TargetingData::calculateGreatestThreat() {
    if (!action || !action->isEngageAction()) {
        threat = 0;
        return;
    }
    // Starting at 0 keeps the result from going negative: an option that hurts the user's side
    // more than the enemy is passed over.
    double best = 0;
    // An action that strikes every unit in its area strikes the user's own side too: what
    // it would do to them counts against it.
    const VX_AIUnit* user = action->abilityUser();
    const int ownTeam = user ? user->playerTeam() : -1;
    if (action->getPrimaryTargetCount() == 0) {
        if (!potentialTargets.empty()) {
            // Each position sums its own targets: enemies of threat 5 and 3 with an own unit of 4
            // give 5 + 3 - 4 = 4. The sum stored on the position may be negative, though best is
            // not.
            for (const auto& p : positionEvals) {
                double sum = 0;
                for (const VX_AITarget& t : p->targetsForThisPosition) {
                    const bool own = t.unit && t.unit->playerTeam() == ownTeam;
                    sum += own ? -threatAgainst(t) : threatAgainst(t);
                }
                p->actionThreat = sum;
                if (sum > best) best = sum;
            }
        }
    } else if (action->usesSecondaryTargeting() && action->getSecondaryTargetCount() == 0) {
        // A unit's threat and most damage are the same in every candidate: with
        // weighUnitsOnce each is worked out once, and the sides are walked in place.
        struct Weighed {
            const VX_AIUnit* unit;
            double threat;
            // Until this is true, most holds only a filler 0.
            bool mostKnown;
            double most;
        };
        std::vector<Weighed> weighed;
        // Finds the unit by address or adds it. The reference lasts only until the next weigh
        // call, because emplace_back may move the elements.
        auto weigh = [&](VX_AIUnit& u) -> Weighed& {
            for (Weighed& w : weighed)
                if (w.unit == &u) return w;
            return weighed.emplace_back(Weighed{&u, action->getThreat(u), false, 0});
        };
        auto threatOf = [&](VX_AIUnit& u) { return weighUnitsOnce ? weigh(u).threat : action->getThreat(u); };
        // Most damage is worked out on first request, and allyStruck requests it only for a
        // thaumarch, so other units never pay for it.
        auto mostOf = [&](VX_AIUnit& u) {
            if (!weighUnitsOnce) return action->getMostDamage(u);
            Weighed& w = weigh(u);
            if (!w.mostKnown) {
                w.most = action->getMostDamage(u);
                w.mostKnown = true;
            }
            return w.most;
        };
        for (const auto& c : targetWithPositionEvals) {
            double enemy = 0;
            double ally = 0;
            bool endangersThaumarch = false;
            auto allyStruck = [&](VX_AIUnit& u) {
                ally += threatOf(u);
                // Damage equal to the remaining life is enough: 5 against 5 endangers, 4 against 5
                // does not.
                if (u.isThaumarch() && mostOf(u) >= u.lifeRemaining()) endangersThaumarch = true;
            };
            // Both branches reach the same sums; the second builds two new lists for each
            // candidate.
            if (weighUnitsOnce) {
                c->forEachOnSide(true, [&](VX_AIUnit& u) { enemy += threatOf(u); });
                c->forEachOnSide(false, allyStruck);
            } else {
                for (VX_AIUnit* u : c->enemyTargets()) enemy += action->getThreat(*u);
                for (VX_AIUnit* u : c->allyTargets()) allyStruck(*u);
            }
            // A splash that could defeat the side's own thaumarch (the caster among them)
            // costs more than any enemy it strikes is worth.
            if (endangersThaumarch) ally = std::numeric_limits<double>::infinity();
            c->enemyActionThreat = enemy;
            c->allyActionThreat = ally;
            // Enemy 9 and ally 4 score 5. An infinite ally threat makes the difference minus
            // infinity, which can never become the best.
            if (enemy - ally > best) best = enemy - ally;
        }
    } else {
        // Targets compete singly here, so nothing is summed and an own unit's threat is not
        // subtracted.
        for (const VX_AITarget& t : potentialTargets) {
            const double v = threatAgainst(t);
            if (t.unit) t.unit->actionThreat = v;
            if (v > best) best = v;
        }
    }
    threat = best;
}

double VX_TargetingData::threatToCostRatio() const {
    // A cost of 0 or less returns the threat undivided, which also keeps the divisor below at 1 or
    // more. Threat 12 on a deck card of cost 2 that is no basic attack gives 12 / (2 + 1) = 4.
    if (!action || action->cost() <= 0) return threat;
    const double counted = (action->isBasicAttack() ? 1 : action->cost()) + (action->isDeckCard() ? 1 : 0);
    return threat / counted;
}

// The null test matters because a target that is a bare square has a null unit and would otherwise
// match.
bool VX_TargetingData::hasPotentialTarget(const VX_AIUnit* unit) const {
    return unit && std::any_of(potentialTargets.begin(), potentialTargets.end(),
                               [unit](const VX_AITarget& t) { return t.unit == unit; });
}

bool VX_TargetingData::hasEngageSpace(const VX_Space* square) const {
    return square && std::find(engageSpaces.begin(), engageSpaces.end(), square) != engageSpaces.end();
}

// The threat keeps its last value; with the action gone, a new calculation would set it to 0.
void VX_TargetingData::destruct() {
    action = nullptr;
    positionEvals.clear();
    potentialTargets.clear();
    positionsForTargets.clear();
    secondaryTargets.clear();
    engageSpaces.clear();
    targetWithPositionEvals.clear();
    spacesWithTargets.clear();
}

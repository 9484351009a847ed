#pragma once

#include <memory>
#include <vector>

#include "vx/ai/VX_AITarget.hpp"

class VX_AIAction;
class VX_PositionEval;
class VX_Space;
class VX_TargetWithPositionEval;

// The computer player's evaluation of one targeting action: the squares its user could
// act from this turn, what it reaches from each, the targets worth it and its threat.
// Lives only in memory and is rebuilt at every planning step.
class VX_TargetingData {
public:
    using Positions = std::vector<std::shared_ptr<VX_PositionEval>>;

    explicit VX_TargetingData(VX_AIAction* action) : action(action) {}

    VX_AIAction* action = nullptr;
    double threat = 0;
    // Off: every candidate of a splash weighs each unit it strikes again (the benchmarks
    // compare the two).
    static inline bool weighUnitsOnce = true;
    Positions positionEvals;
    std::vector<VX_AITarget> potentialTargets;
    std::vector<Positions> positionsForTargets;
    std::vector<std::vector<std::vector<VX_AIUnit*>>> secondaryTargets;
    std::vector<VX_Space*> engageSpaces;
    std::vector<std::shared_ptr<VX_TargetWithPositionEval>> targetWithPositionEvals;
    std::vector<VX_Space*> spacesWithTargets;

    void calculateGreatestThreat();
    // Threat per card as the computer player counts cost: a free action and a basic
    // attack count 1, a deck card one more than its cost.
    double threatToCostRatio() const;
    bool hasPotentialTarget(const VX_AIUnit* unit) const;
    bool hasEngageSpace(const VX_Space* square) const;
    void destruct();

private:
    double threatAgainst(const VX_AITarget& target) const;
};

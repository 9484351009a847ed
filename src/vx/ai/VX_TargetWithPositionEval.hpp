#pragma once

#include <limits>
#include <memory>
#include <vector>

class VX_AIUnit;
class VX_PositionEval;

// One primary target with one position to act from and the secondary targets the action
// would also hit from there, its threat split between enemies and allies.
class VX_TargetWithPositionEval {
public:
    VX_TargetWithPositionEval(VX_AIUnit* abilityUser, VX_AIUnit* primaryTarget,
                              std::shared_ptr<VX_PositionEval> positionEval);

    VX_AIUnit* primaryTarget = nullptr;
    std::shared_ptr<VX_PositionEval> positionEval;
    double enemyActionThreat = std::numeric_limits<double>::quiet_NaN();
    double allyActionThreat = std::numeric_limits<double>::quiet_NaN();
    std::vector<VX_AIUnit*> secondaryTargets;

    std::vector<VX_AIUnit*> enemyTargets() const;
    std::vector<VX_AIUnit*> allyTargets() const;
    // Calls visit with each target on one side of the user (its enemies or its allies), the
    // primary target first, as enemyTargets and allyTargets list them.
    template <class Visit>
    void forEachOnSide(bool enemies, Visit&& visit) const {
        if (isOnSide(primaryTarget, enemies)) visit(*primaryTarget);
        for (VX_AIUnit* u : secondaryTargets)
            if (isOnSide(u, enemies)) visit(*u);
    }
    // Lifts an ally threat of 0 or less to 1 first, so a candidate that hits no ally scores its enemy threat.
    double enemyToAllyThreatRatio();
    double risk() const;
    int positionCost() const;
    int conflicts() const;
    void destruct();

private:
    std::vector<VX_AIUnit*> targetsOnSide(bool enemies) const;
    bool isOnSide(const VX_AIUnit* unit, bool enemies) const;

    VX_AIUnit* abilityUser_ = nullptr;
};

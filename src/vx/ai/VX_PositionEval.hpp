#pragma once

#include <memory>
#include <vector>

#include "vx/ai/VX_AITarget.hpp"

class VX_AIAction;
class VX_Space;

// One square a unit could stand on this turn: what getting there costs, the movement
// steps that lead there, the risk of standing there and the targets reached from there.
class VX_PositionEval {
public:
    // One movement step: the action to use and the square to target with it.
    struct Step {
        VX_AIAction* action = nullptr;
        VX_Space* square = nullptr;
        bool operator==(const Step&) const = default;
    };

    explicit VX_PositionEval(VX_Space* square) : space_(square) {}

    VX_Space* space() const { return space_; }
    int distance = -1;
    double risk = -1;
    int cardCost = 0;
    int manaCost = 0;
    bool requiresMove = false;
    bool requiresSprint = false;
    double actionThreat = 0;
    int commonGround = 0;
    int conflicts = 0;
    std::vector<VX_AITarget> targetsForThisPosition;
    std::vector<Step> actionsToGetHere;

    int positionCost() const;
    // Sorts the targets by targeting priority, greatest first, and gives the first one's.
    double highestTargetPriority();
    double priorityToDistanceRatio();
    double healingNeeds() const;

    void addTargetForThisPosition(const VX_AITarget& target);
    void destruct();

    static std::shared_ptr<VX_PositionEval> getEvalOfSpaceFrom(const VX_Space* square,
                                                              const std::vector<std::shared_ptr<VX_PositionEval>>& list);
    static void mergeEvalData(const std::vector<std::shared_ptr<VX_PositionEval>>& source,
                              const std::vector<std::shared_ptr<VX_PositionEval>>& target);
    static std::shared_ptr<VX_PositionEval> copyPositionEval(const VX_PositionEval& record);
    static std::vector<std::shared_ptr<VX_PositionEval>> filterCopyArrayofPositionEvals(
        const std::vector<std::shared_ptr<VX_PositionEval>>& list, const VX_AIAction& action);
    // Whether the action's player can afford the action from a position with these costs.
    static bool isAffordable(const VX_PositionEval& position, const VX_AIAction& action);

private:
    VX_Space* space_;
};

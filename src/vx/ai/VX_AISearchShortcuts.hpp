#pragma once

#include "vx/VX_Grid.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/ai/VX_AIAction.hpp"
#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/ai/VX_AIPositions.hpp"
#include "vx/ai/VX_AIStunValues.hpp"
#include "vx/ai/VX_AITargeting.hpp"
#include "vx/ai/VX_AITurn.hpp"
#include "vx/ai/VX_TargetingData.hpp"

// Every shortcut the computer player's searches take, on or off together: off, each search is
// made as it was before the shortcut, so that the two ways can be shown to play one battle.
inline void useAISearchShortcuts(bool on) {
    VX_AIPositions::gatherEnemyReach = on;
    VX_AIAction::shareProbeReach = on;
    VX_AIEstimates::gatherUsableActions = on;
    VX_AITargeting::shareSecondarySearch = on;
    VX_AITargeting::indexPositionTargets = on;
    VX_AITurn::measureFromGoal = on;
    VX_AITurn::reuseUnchangedSearches = on;
    VX_Grid::shareSightAcrossBoards = on;
    VX_AITargeting::keepProbeReachPerLayout = on;
    VX_AIStunValues::keep = on;
    VX_AITurn::reuseSearchesWhilePlanning = on;
    VX_Grid::readWallsOncePerScope = on;
    VX_TargetingAction::indexOfferedTargets = on;
    VX_TargetingAction::quickSilentSight = on;
    VX_TargetingData::weighUnitsOnce = on;
    VX_AITargeting::askWorthOncePerTarget = on;
}

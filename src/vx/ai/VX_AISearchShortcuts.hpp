#pragma once

#include <string>
#include <vector>

#include "vx/VX_Grid.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/ai/VX_AIAction.hpp"
#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/ai/VX_AIPositions.hpp"
#include "vx/ai/VX_AIStunValues.hpp"
#include "vx/ai/VX_AITargeting.hpp"
#include "vx/ai/VX_AITurn.hpp"
#include "vx/ai/VX_TargetingData.hpp"

struct VX_AISearchShortcut {
    const char* name;
    bool* on;
};

// Every shortcut the computer player's searches take, by name, each with its switch.
inline const std::vector<VX_AISearchShortcut>& aiSearchShortcuts() {
    static const std::vector<VX_AISearchShortcut> all = {
        {"gatherEnemyReach", &VX_AIPositions::gatherEnemyReach},
        {"shareProbeReach", &VX_AIAction::shareProbeReach},
        {"gatherUsableActions", &VX_AIEstimates::gatherUsableActions},
        {"shareSecondarySearch", &VX_AITargeting::shareSecondarySearch},
        {"indexPositionTargets", &VX_AITargeting::indexPositionTargets},
        {"measureFromGoal", &VX_AITurn::measureFromGoal},
        {"reuseUnchangedSearches", &VX_AITurn::reuseUnchangedSearches},
        {"shareSightAcrossBoards", &VX_Grid::shareSightAcrossBoards},
        {"keepProbeReachPerLayout", &VX_AITargeting::keepProbeReachPerLayout},
        {"keepStunValues", &VX_AIStunValues::keep},
        {"reuseSearchesWhilePlanning", &VX_AITurn::reuseSearchesWhilePlanning},
        {"readWallsOncePerScope", &VX_Grid::readWallsOncePerScope},
        {"indexOfferedTargets", &VX_TargetingAction::indexOfferedTargets},
        {"quickSilentSight", &VX_TargetingAction::quickSilentSight},
        {"weighUnitsOnce", &VX_TargetingData::weighUnitsOnce},
        {"askWorthOncePerTarget", &VX_AITargeting::askWorthOncePerTarget},
        {"gatherProbeReachOnly", &VX_AITargeting::gatherProbeReachOnly},
        {"reachByCells", &VX_AIPositions::reachByCells},
        {"flatSearchMemo", &VX_AITargeting::flatSearchMemo},
        {"readProbeMemoInPlace", &VX_AITargeting::readProbeMemoInPlace},
        {"skipUnreadEngageSquares", &VX_AITargeting::skipUnreadEngageSquares},
        {"searchWithoutUnreadSquares", &VX_AITargeting::searchWithoutUnreadSquares},
        {"reachWithoutPaths", &VX_TargetingAction::reachWithoutPaths},
        {"leaveOutUnreadCandidates", &VX_AITargeting::leaveOutUnreadCandidates},
        {"indexSquareTargets", &VX_AITargeting::indexSquareTargets},
        {"shareProbeReachWithOwnActions", &VX_AITurn::shareProbeReachWithOwnActions},
        {"leaveOutPositionTargets", &VX_AITargeting::leaveOutPositionTargets},
    };
    return all;
}

// Every shortcut on or off together: off, each search is made as it was before the
// shortcut, so that the two ways can be shown to play one battle.
inline void useAISearchShortcuts(bool on) {
    for (const VX_AISearchShortcut& s : aiSearchShortcuts()) *s.on = on;
}

// Every shortcut on but those named in a list ("a,b"): one step measured against the rest.
inline void useAISearchShortcutsBut(const std::string& names) {
    useAISearchShortcuts(true);
    for (const VX_AISearchShortcut& s : aiSearchShortcuts())
        if (("," + names + ",").find(std::string(",") + s.name + ",") != std::string::npos) *s.on = false;
}

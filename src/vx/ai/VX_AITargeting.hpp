#pragma once

#include <functional>
#include <memory>
#include <string>

class VX_AIAction;
class VX_AIUnit;
class VX_Space;
class VX_TargetingData;

// What one action of one unit could do this turn: the squares its user could act from,
// what it reaches from each, the targets worth it, and the secondary candidates.
struct VX_AITargeting {
    using ThoughtLog = std::function<void(const std::string&)>;
    // The threat of what an action would place on a square; false when it places nothing.
    using Placement = std::function<bool(VX_AIAction&, VX_Space*, double&)>;

    // With fresh positions the user's reach is searched anew (affordable with the action);
    // otherwise the user's stored positions are filtered. With allies only, the potential
    // targets are the units of the user's own team.
    static std::unique_ptr<VX_TargetingData> getTargetingDataForAction(VX_AIAction& action,
                                                                       bool freshPositions = true,
                                                                       bool alliesOnly = false,
                                                                       const ThoughtLog& log = {},
                                                                       const std::string& userLabel = "");
    // Square targets: the threat of what the action places there, the cheapest way there,
    // and the risk for the acting unit.
    static void calculateSpaceTargetTacticalData(VX_TargetingData& record, const Placement& placement = {},
                                                 const ThoughtLog& log = {});
    // Unit targets: whether each belongs to the user's player.
    static void calculateUnitTargetTacticalData(VX_TargetingData& record);
    // Whether some action of the unit reaches like the named probe (and, when asked, poses a threat).
    static bool unitHasTargetingType(const VX_AIUnit& unit, const std::string& shortcut,
                                     bool threatsOnly = false);
};

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vx/ai/VX_AITarget.hpp"

class VX_AIAction;
class VX_PositionEval;
class VX_AIUnit;
class VX_Space;
class VX_TargetingData;

// What one action of one unit could do this turn: the squares its user could act from,
// what it reaches from each, the targets worth it, and the secondary candidates.
struct VX_AITargeting {
    using ThoughtLog = std::function<void(const std::string&)>;
    // The threat of what an action would place on a square; false when it places nothing.
    using Placement = std::function<bool(VX_AIAction&, VX_Space*, double&)>;

    // What the primary searches of actions found from squares. A search finds the same again
    // while nothing in the battle has changed: its keeper drops the memo whenever something may have.
    struct SearchMemo {
        struct Found {
            std::vector<VX_AITarget> targets;
            std::vector<VX_Space*> engaged;
            // False when the search was kept by a gathering that leaves the engage squares out.
            bool engagedKept = true;
        };
        // The searches of one action: a board square's by its cell (held while its round is
        // the memo's, so that a cleared memo keeps its lists' room), any other in a map.
        class OfAction {
        public:
            const Found* find(const VX_Space* square) const;
            // The slot a search from the square is kept in, emptied.
            Found& keep(const VX_Space* square);

        private:
            friend struct SearchMemo;
            struct Slot {
                const VX_Space* square = nullptr;
                unsigned round = 0;
                Found found;
            };
            std::vector<Slot> byCell_;
            std::unordered_map<const VX_Space*, Found> others_;
            unsigned round_ = 0;
        };
        // The action's searches, none kept after the last clear.
        OfAction& of(const VX_AIAction* action);
        void clear();

    private:
        std::unordered_map<const VX_AIAction*, OfAction> found_;
        unsigned round_ = 1;
    };

    // With fresh positions the user's reach is searched anew (affordable with the action);
    // otherwise the user's stored positions are filtered. With allies only, the potential
    // targets are the units of the user's own team. With a memo, a primary search from a
    // square it holds is taken from it, and every other one is kept in it. Without engagedWanted
    // (and with skipUnreadEngageSquares) the record's engageSpaces are left empty: a caller
    // that never reads them says so. Such a caller reads the secondary targets only through
    // calculateGreatestThreat and chooseTargets: with leaveOutUnreadCandidates the record
    // keeps only the form of them these read for the action's secondary count.
    static std::unique_ptr<VX_TargetingData> getTargetingDataForAction(
        VX_AIAction& action, bool freshPositions = true, bool alliesOnly = false, const ThoughtLog& log = {},
        const std::string& userLabel = "", SearchMemo* memo = nullptr, bool engagedWanted = true);
    // What the estimates ask of an enemy's reach probe (whether it lists a unit, whether it
    // reaches a square): the potential targets and the engage squares, in the order
    // getTargetingDataForAction with the user's stored positions lists them, and nothing else.
    static std::unique_ptr<VX_TargetingData> getReachOfProbe(VX_AIAction& probe, bool alliesOnly,
                                                             const ThoughtLog& log = {},
                                                             const std::string& userLabel = "");
    // Square targets: the threat of what the action places there, the cheapest way there,
    // and the risk for the acting unit.
    static void calculateSpaceTargetTacticalData(VX_TargetingData& record, const Placement& placement = {},
                                                 const ThoughtLog& log = {});
    // Unit targets: whether each belongs to the user's player.
    static void calculateUnitTargetTacticalData(VX_TargetingData& record);
    // The scoring the target type asks for: squares by the space data, units by the unit data.
    static void scoreTargets(VX_TargetingData& record, const std::string& targetType,
                             const Placement& placement = {}, const ThoughtLog& log = {});

    // What one use of the action is aimed at: the square to act from, the primary targets and
    // the secondary targets; no position when nothing fits.
    struct Choice {
        std::shared_ptr<VX_PositionEval> position;
        std::vector<VX_AITarget> targets;
        std::vector<VX_AIUnit*> secondary;
    };
    // Chooses by the action's own orders (each shuffles before it sorts, so ties fall at random):
    // an action on everything in reach takes the best position and all it reaches from there;
    // secondary targeting that takes every candidate takes the best candidate record; any
    // other action takes its best primary target, the best position for it, the first that
    // many targets there when it wants several, and its best secondary candidate.
    static Choice chooseTargets(const VX_AIAction& action, const VX_TargetingData& record);
    // Whether some action of the unit reaches like the named probe (and, when asked, poses a threat).
    static bool unitHasTargetingType(const VX_AIUnit& unit, const std::string& shortcut,
                                     bool threatsOnly = false);
    // Off: the secondary search runs from every position of a target even when the action's
    // candidates do not depend on it (the benchmarks compare the two).
    static inline bool shareSecondarySearch = true;
    // Off: every target found from a position is looked for in the position's list one by one.
    static inline bool indexPositionTargets = true;
    // Off: whether a target is worth it is asked again at every square it is found from.
    static inline bool askWorthOncePerTarget = true;
    // Off: an enemy's reach probe gets the whole targeting data, positions and all (the
    // benchmarks compare the two).
    static inline bool gatherProbeReachOnly = true;
    // Off: an enemy's reach probe searches through the probe from every square, the kept
    // reach of a square copied into the probe and offered again (the benchmarks compare).
    static inline bool readProbeMemoInPlace = true;
    // Off: what the reach probes reached is forgotten with their board; on, it is kept per
    // layout of walls for the thread's next board with that layout (the benchmarks compare).
    static inline bool keepProbeReachPerLayout = true;
    // Off: the own searches are kept in maps freed at every clear, each search's targets in
    // a list of its own (the benchmarks compare the two).
    static inline bool flatSearchMemo = true;
    // Off: the records of the own actions gather the squares their searches reach, which
    // only an enemy's reach probe is read for (the benchmarks compare the two).
    static inline bool skipUnreadEngageSquares = true;
    // Off: a search whose engage squares the record leaves out still lists them on the
    // action (the benchmarks compare the two).
    static inline bool searchWithoutUnreadSquares = true;
    // Off: a record whose caller leaves the engage squares out still keeps the secondary
    // targets both by candidate and by position (the benchmarks compare the two).
    static inline bool leaveOutUnreadCandidates = true;
    // Off: a gathering tells every potential target found so far apart by a map, the
    // squares too (the benchmarks compare the two).
    static inline bool indexSquareTargets = true;
    // Off: the positions of a record whose caller leaves the engage squares out list their
    // targets also for an action on one target (the benchmarks compare the two).
    static inline bool leaveOutPositionTargets = true;
};

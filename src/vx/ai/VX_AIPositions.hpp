#pragma once

#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VX_AIAction;
class VX_AIUnit;
class VX_GridObject;
class VX_Grid;
class VX_PositionEval;
class VX_Space;

// Where a unit could stand this turn and what standing there would cost or risk.
struct VX_AIPositions {
    using ThoughtLog = std::function<void(const std::string&)>;
    using Positions = std::vector<std::shared_ptr<VX_PositionEval>>;

    // The unit's own square first, then every square its movers reach this turn, each once:
    // the move from its square, Charge from those, Flash from all of them. The first route
    // found to a square is kept. With an action, squares unaffordable together with it are left out.
    static Positions getPositionDataForUnit(VX_AIUnit& unit, const VX_AIAction* action = nullptr,
                                            const ThoughtLog& log = {});
    // Afterwards every square's path describes the shortest orthogonal path from the
    // origin, walls avoided and units passed.
    static void calculateMovementDistances(VX_Grid& grid, const VX_GridObject& origin);
    // The expected damage the unit would take on the square from its enemies' next turn.
    static double getSpaceRiskForUnit(const VX_Space* square, const VX_AIUnit& unit);
    // The same risk for every position. The enemies' usable actions, their reach probes and
    // their damage to the unit are gathered once for all the squares (none depends on the
    // square); the sums come out as the square-by-square estimate makes them.
    static void getPositionRisksForUnit(const Positions& positions, const VX_AIUnit& unit);
    // Off: every square asks every enemy action again, as getSpaceRiskForUnit does (the
    // benchmarks compare the two).
    static inline bool gatherEnemyReach = true;
    // Off: a probe's squares are kept sorted and searched; on, the board's are kept by cell.
    static inline bool reachByCells = true;

    // The risk of squares for one unit: the enemies' usable actions and reach probes are
    // gathered at the first square asked, each action's damage at the first square it
    // reaches; the sums come out as getSpaceRiskForUnit makes them. Nothing of the enemies
    // may change while it lives.
    class SpaceRisk {
    public:
        static constexpr std::size_t NUM_CELLS = 13 * 11;
        explicit SpaceRisk(const VX_AIUnit& unit);
        ~SpaceRisk();
        SpaceRisk(const SpaceRisk&) = delete;
        SpaceRisk& operator=(const SpaceRisk&) = delete;
        double on(const VX_Space* square);

    private:
        struct Reaching;
        void gather();
        const VX_AIUnit& unit_;
        bool gathered_ = false;
        std::vector<std::vector<Reaching>> enemies_;
        std::vector<const VX_AIAction*> probes_;
        // Each probe's squares: the board's by cell, any other sorted by address.
        std::vector<std::vector<const VX_Space*>> reach_;
        std::vector<std::bitset<NUM_CELLS>> reachCells_;
        bool byCells_ = true;
    };

private:
    static Positions reach(VX_AIUnit& unit, const std::vector<VX_AIAction*>& movers,
                           const VX_AIAction* action, const ThoughtLog& log);
};

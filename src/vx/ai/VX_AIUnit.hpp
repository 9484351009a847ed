#pragma once

#include <memory>
#include <string>
#include <vector>

class VX_AIAction;
class VX_PositionEval;
class VX_Space;

// What the computer player reads of one unit: its numbers, its actions and probes, and
// the scratch values it writes while planning. The real units implement it.
class VX_AIUnit {
public:
    virtual ~VX_AIUnit() = default;

    virtual std::string unitName() const = 0;
    // The player's team, -1 without a player.
    virtual int playerTeam() const = 0;
    virtual int defenseValue() const = 0;
    virtual int lifeValue() const = 0;
    virtual int lifeRemaining() const = 0;
    int lifeLost() const { return lifeValue() - lifeRemaining(); }
    // Life lost x defense + life lost.
    double healingNeeds() const { return static_cast<double>(lifeLost()) * (defenseValue() + 1); }
    virtual double pointValue() const = 0;
    virtual bool canBeStunned() const { return true; }
    virtual bool isDefeated() const { return false; }
    // The party's thaumarch (a mage).
    virtual bool isThaumarch() const { return false; }
    virtual bool isGuardian() const { return false; }
    virtual bool hasEffect(const std::string& /*name*/) const { return false; }
    // The square it stands on, none off the board.
    virtual VX_Space* square() const = 0;
    // The actions the computer player considers for it (empty when defeated).
    virtual std::vector<VX_AIAction*> aiActions() const = 0;
    // Its shortcut probe by name ("TS_LOS", "TS_Surrounding", "TS_Adjacent", "TS_8Spaces").
    virtual VX_AIAction* probe(const std::string& name) const = 0;
    // Every unit of its player, itself included.
    virtual std::vector<VX_AIUnit*> playerUnits() const = 0;
    // Its movers: the move action (named "Move" or "Sprint"), then "Charge" and "Flash" when it has them.
    virtual std::vector<VX_AIAction*> movers() const { return {}; }
    // Whether its player is taking the turn now; others are judged by a plain move.
    virtual bool playerTakingTurn() const { return true; }
    // Its player's enemies: units in play of another team, not defeated, in the engine's order.
    virtual std::vector<VX_AIUnit*> enemyUnits() const { return {}; }

    // The action probed to advance the unit toward enemies (set by the unit's family).
    VX_AIAction* advanceAction = nullptr;

    // Scratch values only the computer player writes.
    double targetingPriority = 0;
    double actionThreat = 0;
    double unitThreat = 0;
    int isMine = 0;
    std::vector<std::shared_ptr<VX_PositionEval>> positionEvals;
};

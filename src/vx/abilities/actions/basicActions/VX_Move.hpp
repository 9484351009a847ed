#pragma once

#include <memory>
#include <string>

#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/gridObjects/VX_HookList.hpp"

class VX_StatusEffect;
class VX_Unit;

// Ability 0 of every unit: a move of up to five squares, then in the same turn a sprint
// of 2 to 7 more that spends the attack and bars sprinting in the next turn.
class VX_Move : public VX_TargetingAction {
public:
    static constexpr int PATH_SEARCH_STEPS = 8;
    static constexpr int MOVE_FRAMES_PER_SQUARE = 20;
    static constexpr int SPRINT_FRAMES_PER_SQUARE = 14;
    static constexpr int USES_PER_TURN = 2;

    VX_Move();

    std::string moveType = "Move";
    bool canSprint = true;
    int spacesToSprintThisTurn = 0;
    bool acceptedSprintWarning = false;
    std::string buttonIcon = "move_icon";
    std::shared_ptr<VX_StatusEffect> sprintEffect;

    std::string abilityName() const override { return moveType; }
    std::string abilityDescription() const override;
    std::string targetingShortcut() const override { return TS_8SPACES; }
    // The basic move is not one of the unit's paid abilities.
    bool isUnitAbility() const override { return false; }
    void setMoveType(const std::string& type) override { moveType = type; }
    std::string validateTargeting(bool ignoreTurn = false, bool ignoreCost = false) override;
    void expendActionUse() override;
    void resetAction() override;
    // The sprint prompt: marks the warning accepted. The attack is spent only by the
    // sprint's own command, on every client alike.
    void acceptSprintWarning() { acceptedSprintWarning = true; }

    // Moves the unit along the board's shortest path; continues the queue when the walk
    // is over (or hands over to a bull charge).
    static void moveUnitToSpace(VX_Unit& unit, int x, int y, int numMoves, const std::string& type = "Move");

private:
    void addSprintEffect();
    void removeSprintEffect();
    // The end-of-turn hooks hold this weakly: it goes with the action, so a hook of a
    // released action (a creature defeated in the turn it sprinted) does nothing.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    VX_HookList<>::Handle addOnDefeat_ = 0;
    VX_HookList<>::Handle removeOnDefeat_ = 0;
    bool addQueuedAtTurnEnd_ = false;
    bool removeQueuedAtTurnEnd_ = false;
};

#pragma once

#include <memory>
#include <vector>

#include "vx/abilities/VX_TargetingAction.hpp"

class VX_Attacker;
class VX_Unit;

// Ability 1 of every unit: one twenty-sided die per point of strength against one
// unit. Its statics resolve every attack of the game in two halves: `attack` when the
// action takes effect, `showHitOrMiss` at the impact.
class VX_Attack : public VX_TargetingAction {
public:
    // Frames between an impact and the next command on a computer player's turn.
    static constexpr int COMPUTER_TURN_PAUSE_FRAMES = 46;

    VX_Attack();

    std::string abilityDescription() const override;
    int actionGroup() const override;
    std::string targetingShortcut() const override;
    void enableTargeting(const std::shared_ptr<VX_GridObject>& object) override;
    Dice generateDiceRolls() override;
    std::string validateTargeting(bool ignoreTurn = false, bool ignoreCost = false) override;
    void expendActionUse() override;
    void exhaustActionUses();
    // The primary targets become that unit alone and the command is written at once.
    void attackTarget(const std::shared_ptr<VX_UnitApi>& target, const std::vector<std::string>& rolls = {}) override;

    static int getNumHits(const VX_Attacker& attacker, const VX_Unit& target, std::vector<int>& dice);
    static void attack(VX_Attacker& attacker, const std::shared_ptr<VX_Unit>& target, std::vector<int> dice);
    static void showHitOrMiss(VX_Attacker& attacker, const std::shared_ptr<VX_Unit>& target);

    // A passive that takes over the end of the running command (a counter strike, a bull
    // charge) calls this when it sets the engine's waiting flag; the attack whose hooks
    // did so then leaves the continuation to it, even when the derived attack has
    // already ended inside the hook.
    static void handOverContinuation();

private:
    static void strike(VX_Attacker& attacker, const std::shared_ptr<VX_Unit>& target, const std::vector<int>& dice);
};

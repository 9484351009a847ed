#pragma once

#include <cstdint>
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
    // The computer player's attack choices: an enemy this low is worth a hit even when
    // stunned; an ally's stun is broken only by a striker this weak with a two-hit
    // chance below the limit.
    static constexpr int NEARLY_DEFEATED_LIFE = 2;
    static constexpr int WEAK_STUN_BREAKER_STRENGTH = 3;
    static constexpr double SAFE_STUN_BREAK_CHANCE = 0.5;

    VX_Attack();

    std::string abilityDescription() const override;
    // The weak group for the roster's weak attackers, else the strong one.
    int actionGroup() const override;
    std::string targetingShortcut() const override;
    bool isBasicAttack() const override { return true; }
    // An enemy that is not stunned or nearly defeated; an ally only to end its stun with
    // a weak attack that is unlikely to hit twice.
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    // The user's average damage against the unit.
    double getEstDamage(const VX_AIUnit& target) const override;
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
    // How many hand-overs there have been; an attack spell compares it across its impacts.
    static std::uint64_t handOverCount();

private:
    static void strike(VX_Attacker& attacker, const std::shared_ptr<VX_Unit>& target, const std::vector<int>& dice);
};

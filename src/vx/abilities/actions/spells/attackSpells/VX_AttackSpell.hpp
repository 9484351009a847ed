#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "vx/abilities/actions/VX_Spell.hpp"
#include "vx/ai/VX_AIEstimates.hpp"

class VX_SpellAttacker;
class VX_Unit;

// An action that attacks units with dice through an attacker of its own, so that the
// dice, precision, damage bonus and hooks are the spell's. Its one action command is
// expanded on every client into local sub-commands "sA": one per target, which rolls out
// that target's dice, and a closing one, which plays the animation and applies every hit
// at its impact. The sub-commands are rebuilt from the action command, never sent.
class VX_AttackSpell : public VX_Spell {
public:
    static constexpr const char* SUB_COMMAND = "sA";

    VX_AttackSpell();
    ~VX_AttackSpell() override;

    // Builds the spell attacker from the four attack values.
    void constructAssets() override;
    VX_SpellAttacker* attacker() const { return mySpellAttacker.get(); }

    Dice generateDiceRolls() override;
    int actionGroup() const override;
    // A unit of another team that is not stunned.
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    // The average damage of the spell's attacker against the unit.
    double getEstDamage(const VX_AIUnit& target) const override;
    double getMostDamage(const VX_AIUnit& target) const override;
    // The spell attacker's numbers as the computer player's estimates read them.
    VX_AIAttackerStats attackerStats() const;

    // The sub-commands' work.
    bool isAttackSpell() const override { return true; }
    void attackTarget(const std::shared_ptr<VX_UnitApi>& target,
                      const std::vector<std::string>& rolls) override;
    void showAnimation() override;

    const std::string& attackType() const { return myAttackType; }
    int strengthValue() const { return myStrengthValue; }
    int hitPlus() const { return myHitPlus; }
    int damagePlus() const { return myDamagePlus; }
    const std::string& attackAnimationClass() const { return myAttackAnimationClass; }
    // The targets of the current cast in attack order (those still alive).
    std::vector<std::shared_ptr<VX_Unit>> targetsToSpellAttack() const;
    // True when a deck card holds the spell.
    bool isDeckCardSpell() const { return actionType == "Spell"; }

    void destruct() override;

protected:
    using ImpactStep = void (VX_AttackSpell::*)(const std::shared_ptr<VX_Unit>&);

    // The action's effect: expands the cast into its sub-commands.
    virtual void myEffect();
    void animationFunction(const std::shared_ptr<VX_Unit>& target, ImpactStep impactStep, bool last);
    // Applies the attack to every target of the attack order, primary first.
    virtual void spellImpact1(const std::shared_ptr<VX_Unit>& target);
    // Applies the attack to its one target.
    virtual void spellImpact2(const std::shared_ptr<VX_Unit>& target);
    // Makes every hit of the spell stun the unit hit (before its damage is taken).
    void stunOnHit();
    // Offers the unit standing on the square, unless it is the one excluded.
    void offerUnitAt(int x, int y, const VX_GridObject* excluded);

    std::string myAttackType = "R";
    int myStrengthValue = 0;
    int myHitPlus = 0;
    int myDamagePlus = 0;
    std::string myAttackAnimationClass = "VX_MeteorAnimation";
    std::shared_ptr<VX_SpellAttacker> mySpellAttacker;

private:
    // Removes the attacker's temporary modifiers and, for a deck card, runs the casting
    // thaumarch's Destruction hooks again, so that every client attacks with the same values.
    void prepareAttacker();
    void finishCast();

    std::vector<std::weak_ptr<VX_Unit>> targetsToSpellAttack_;
    AnimateProcessPtr loop_;
    std::uint64_t handOversAtStart_ = 0;
    // Closures of waits hold this weakly: a released spell ends its waits quietly.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

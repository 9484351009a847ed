#pragma once

#include <functional>
#include <string>
#include <vector>

class VX_AIUnit;
class VX_Space;

// The numbers of one striker that the damage estimate reads: a unit or a spell's attacker.
struct VX_AIAttackerStats {
    int strengthValue = 0;
    int precisionBonus = 0;
    int damageBonus = 0;
    // "L", "S", "R" or "P" (a fixed hit number of 13).
    std::string attackType = "L";
    int exactDamage = 0;
    bool attackCausesStun = false;
    bool attackCausesImmobilize = false;
    // A unit with the activated ability "Dual Wield" attacks twice a turn.
    bool hasDualWield = false;
};

// What a modifier spell would add to the striker and the target.
struct VX_AIModifierAmounts {
    int strengthMod = 0;
    int precisionBonusMod = 0;
    int damageBonusMod = 0;
    int defenseMod = 0;
};

// Closed-form estimates of the d20 combat, and the per-unit measures built on them.
// Plain reals: nothing is clamped or rounded.
struct VX_AIEstimates {
    using ThoughtLog = std::function<void(const std::string&)>;

    static constexpr int FIXED_HIT_NUMBER = 13;  // what a "P" attack must reach
    static constexpr double IMMOBILIZE_VALUE = 0.8;

    static double getProbOfHit(int precisionBonus, int defense);
    static double getAverageDamage(const VX_AIAttackerStats& attacker, const VX_AIUnit& target,
                                   const VX_AIModifierAmounts* modifier = nullptr);
    static double getEstDamageStun(const VX_AIUnit& target);
    static double getEstDamageImmobilize(const VX_AIUnit& target);
    static double getThreatAgainstTargetWithAvgDamage(double damage, const VX_AIUnit& target);
    static double getEstNumDice(double damage, const VX_AIUnit& target);
    static double getAvgDiceToDefeat(const VX_AIUnit& target);
    // Zone form with a square: the actions whose probe reaches the square. Zone form without
    // one: the actions whose probe lists the target. Own-reach form (zone false): usable
    // attacks, costs counted, whose own targeting data lists the target.
    static double getEstUnitDamage(const VX_AIUnit& acting, const VX_AIUnit& target, const VX_Space* square,
                                   bool zone);

    // The threat of an enemy: the most it can do to one of the given units this turn, by
    // the enemy's reach zones on the squares they stand on. Stored as its unitThreat.
    static double getUnitThreat(VX_AIUnit& enemy, const std::vector<VX_AIUnit*>& myUnits, const ThoughtLog& log = {});
    static double getUnitVulnerability(const VX_AIUnit& enemy, const std::vector<VX_AIUnit*>& myUnits,
                                       const ThoughtLog& log = {});
    // Sets targetingPriority on every enemy. enemyLabel names an enemy for the thought log.
    // Each unit's counted actions are gathered once for all the units it is weighed against.
    static void prioritizeEnemyTargets(const std::vector<VX_AIUnit*>& enemies, const std::vector<VX_AIUnit*>& myUnits,
                                       const std::function<std::string(const VX_AIUnit&)>& enemyLabel,
                                       const ThoughtLog& log = {});
    // Off: every pair of units asks every action again (the benchmarks compare the two).
    static inline bool gatherUsableActions = true;

private:
    // The vulnerability from the damage my units' attacks could deal the enemy.
    static double vulnerabilityOf(const VX_AIUnit& enemy, double damage, const ThoughtLog& log);
};

#include "vx/ai/VX_AIEstimates.hpp"

#include <string>

#include "foundation/Utils.hpp"
#include "core/NumberText.hpp"
#include "vx/ai/VX_AIAction.hpp"
#include "vx/ai/VX_AIUnit.hpp"
#include "vx/ai/VX_TargetingData.hpp"

namespace {

constexpr int DIE_SIDES = 20;
constexpr int SURE_HIT = DIE_SIDES + 1;  // a 20 always hits
constexpr double STUN_POINT_DIVISOR = 6;
constexpr double THREAT_POINT_DIVISOR = 8;
constexpr double VULNERABILITY_DICE_WEIGHT = 0.2;

void write(const VX_AIEstimates::ThoughtLog& log, const std::string& line) {
    if (log) log(line);
}

std::string num(double v) { return platform::numberToText(v); }

bool probeLists(const VX_AIUnit& unit, const VX_AIAction& action, const VX_AIUnit& target) {
    const VX_AIAction* probe = unit.probe(action.targetingShortcut());
    return probe && probe->tD().hasPotentialTarget(&target);
}

bool probeReaches(const VX_AIUnit& unit, const VX_AIAction& action, const VX_Space* square) {
    const VX_AIAction* probe = unit.probe(action.targetingShortcut());
    return probe && probe->tD().hasEngageSpace(square);
}

}  // namespace

double VX_AIEstimates::getProbOfHit(int precisionBonus, int defense) {
    return static_cast<double>(SURE_HIT - defense + precisionBonus) / DIE_SIDES;
}

double VX_AIEstimates::getAverageDamage(const VX_AIAttackerStats& x, const VX_AIUnit& target,
                                        const VX_AIModifierAmounts* m) {
    int s = x.strengthValue;
    int r = x.precisionBonus;
    int b = x.damageBonus;
    int d = target.defenseValue();
    if (m) {
        s += m->strengthMod;
        r += m->precisionBonusMod;
        b += m->damageBonusMod;
        d += m->defenseMod;
    }
    if (x.attackType == "P") d = FIXED_HIT_NUMBER;
    const double p = getProbOfHit(r, d);
    const bool exact = x.exactDamage > 0;
    const double q = (exact || b > 0) ? Utils::xOrMoreSuccess(1, s, p) : 0.0;
    double e = exact ? q * x.exactDamage + q * b : p * s + q * b;
    if (x.attackCausesStun) e += p * getEstDamageStun(target);
    if (x.attackCausesImmobilize) e += p * getEstDamageImmobilize(target);
    if (x.hasDualWield) e *= 2;
    return e;
}

double VX_AIEstimates::getEstDamageStun(const VX_AIUnit& target) {
    if (!target.canBeStunned()) return 0;
    for (VX_AIUnit* ally : target.playerUnits()) {
        if (!ally || ally == &target) continue;
        for (VX_AIAction* a : ally->aiActions()) {
            const int g = a->actionGroup();
            if (g != VX_AIAction::RESTORATIVE && g != VX_AIAction::CLEANSE) continue;
            if (!a->canBeUsedByAI(true).empty()) continue;
            if (probeLists(*ally, *a, target)) return 0;
        }
    }
    return 1 + target.pointValue() / STUN_POINT_DIVISOR;
}

double VX_AIEstimates::getEstDamageImmobilize(const VX_AIUnit&) { return IMMOBILIZE_VALUE; }

double VX_AIEstimates::getThreatAgainstTargetWithAvgDamage(double damage, const VX_AIUnit& target) {
    return damage * (1 + target.pointValue() / THREAT_POINT_DIVISOR);
}

double VX_AIEstimates::getEstNumDice(double damage, const VX_AIUnit& target) {
    return DIE_SIDES * damage / (SURE_HIT - target.defenseValue());
}

double VX_AIEstimates::getAvgDiceToDefeat(const VX_AIUnit& target) {
    return target.lifeRemaining() / (static_cast<double>(SURE_HIT - target.defenseValue()) / DIE_SIDES);
}

double VX_AIEstimates::getEstUnitDamage(const VX_AIUnit& acting, const VX_AIUnit& target, const VX_Space* square,
                                        bool zone) {
    double sum = 0;
    for (VX_AIAction* a : acting.aiActions()) {
        if (!a->posesThreat()) continue;
        bool counts = false;
        if (zone && square)
            counts = a->canBeUsedByAI(true).empty() && probeReaches(acting, *a, square);
        else if (zone)
            counts = a->canBeUsedByAI(true).empty() && probeLists(acting, *a, target);
        else
            counts = a->canBeUsedByAI(false).empty() && a->isAttack() && a->tD().hasPotentialTarget(&target);
        if (counts) sum += a->getEstDamage(target);
    }
    return sum;
}

double VX_AIEstimates::getUnitThreat(VX_AIUnit& enemy, const std::vector<VX_AIUnit*>& myUnits,
                                     const ThoughtLog& log) {
    double best = 0;
    for (VX_AIUnit* m : myUnits) {
        if (!m || m->isDefeated()) continue;
        const double damage = getEstUnitDamage(enemy, *m, m->square(), true);
        const double v = getThreatAgainstTargetWithAvgDamage(damage, *m);
        if (v > best) best = v;
    }
    enemy.unitThreat = best;
    write(log, "Threat Level: " + num(best));
    return best;
}

double VX_AIEstimates::getUnitVulnerability(const VX_AIUnit& enemy, const std::vector<VX_AIUnit*>& myUnits,
                                            const ThoughtLog& log) {
    double damage = 0;
    for (VX_AIUnit* m : myUnits)
        if (m) damage += getEstUnitDamage(*m, enemy, nullptr, false);
    const double dice = getAvgDiceToDefeat(enemy);
    const double v = damage / enemy.lifeRemaining() + VULNERABILITY_DICE_WEIGHT / dice;
    write(log, "Vulnerability Level: " + num(v));
    write(log, "  EstDamage: " + num(damage));
    write(log, "  AvgDiceToDefeat: " + num(dice));
    return v;
}

void VX_AIEstimates::prioritizeEnemyTargets(const std::vector<VX_AIUnit*>& enemies,
                                            const std::vector<VX_AIUnit*>& myUnits,
                                            const std::function<std::string(const VX_AIUnit&)>& enemyLabel,
                                            const ThoughtLog& log) {
    constexpr int RULE_WIDTH = 88;
    for (VX_AIUnit* e : enemies) {
        if (!e) continue;
        const std::string label = enemyLabel ? enemyLabel(*e) : e->unitName();
        write(log, "TARGETING PRIORITY STATS FOR: " + label);
        write(log, std::string(RULE_WIDTH, '-'));
        const double threat = getUnitThreat(*e, myUnits, log);
        e->targetingPriority = (threat + e->pointValue()) * getUnitVulnerability(*e, myUnits, log);
        write(log, "Targeting Priority for " + label + ": " + num(e->targetingPriority));
        write(log, "");
    }
}

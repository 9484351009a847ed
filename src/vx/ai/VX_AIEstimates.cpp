/*
 * Turns unit stats and actions into plain real numbers that rank enemies as targets. Each action
 * supplies its own expected damage; the sums over a striker's actions become a threat (enemy
 * against my units) and a vulnerability (my units against an enemy), and prioritizeEnemyTargets
 * multiplies the two. It does so either by asking each action anew for each pair of units, or by
 * gathering the usable actions first, as gatherUsableActions says. Results are left on the enemy
 * as unitThreat and targetingPriority. Stun values can be remembered per thread while a
 * VX_AIStunValues::Scope is open.
 */
#include "vx/ai/VX_AIEstimates.hpp"

#include <string>
#include <unordered_map>

#include "foundation/Utils.hpp"
#include "core/NumberText.hpp"
#include "vx/ai/VX_AIAction.hpp"
#include "vx/ai/VX_AIStunValues.hpp"
#include "vx/ai/VX_AIUnit.hpp"
#include "vx/ai/VX_TargetingData.hpp"

namespace {

constexpr int DIE_SIDES = 20;
constexpr int SURE_HIT = DIE_SIDES + 1;  // a 20 always hits
constexpr double STUN_POINT_DIVISOR = 6;
constexpr double THREAT_POINT_DIVISOR = 8;
constexpr double VULNERABILITY_DICE_WEIGHT = 0.2;

// An empty log function makes this a no-op, so callers pass their lines without testing for a log.
void write(const VX_AIEstimates::ThoughtLog& log, const std::string& line) {
    if (log) log(line);
}

std::string num(double v) { return platform::numberToText(v); }

// Asks the unit's probe for the action's shortcut, not the action's own targeting data. An action
// without a probe counts as reaching nothing.
bool probeLists(const VX_AIUnit& unit, const VX_AIAction& action, const VX_AIUnit& target) {
    const VX_AIAction* probe = unit.probe(action.targetingShortcut());
    return probe && probe->tD().hasPotentialTarget(&target);
}

// Same probe lookup as probeLists, but it asks about a square, so the answer does not depend on
// which unit stands there.
bool probeReaches(const VX_AIUnit& unit, const VX_AIAction& action, const VX_Space* square) {
    const VX_AIAction* probe = unit.probe(action.targetingShortcut());
    return probe && probe->tD().hasEngageSpace(square);
}

// The actions of a striker that a form of the estimate counts whatever the target: those
// that pose a threat and are usable (costs ignored for the zone forms; costs counted, and
// attacks only, for the own-reach form), in the striker's order.
std::vector<VX_AIAction*> countedActions(const VX_AIUnit& acting, bool zone) {
    std::vector<VX_AIAction*> out;
    for (VX_AIAction* a : acting.aiActions()) {
        if (!a->posesThreat()) continue;
        // An empty answer from canBeUsedByAI means the action is usable. The conditional binds
        // looser than &&, so isAttack is asked only in the own-reach case.
        if (zone ? a->canBeUsedByAI(true).empty() : a->canBeUsedByAI(false).empty() && a->isAttack()) out.push_back(a);
    }
    return out;
}

// getEstUnitDamage's zone forms over the counted actions.
double zoneDamage(const VX_AIUnit& acting, const std::vector<VX_AIAction*>& counted, const VX_AIUnit& target,
                  const VX_Space* square) {
    // Adding in the striker's order, as getEstUnitDamage does, keeps the floating-point rounding
    // of both sums alike.
    double sum = 0;
    for (VX_AIAction* a : counted)
        if (square ? probeReaches(acting, *a, square) : probeLists(acting, *a, target)) sum += a->getEstDamage(target);
    return sum;
}

// getEstUnitDamage's own-reach form over the counted actions.
double ownReachDamage(const std::vector<VX_AIAction*>& counted, const VX_AIUnit& target) {
    double sum = 0;
    for (VX_AIAction* a : counted)
        if (a->tD().hasPotentialTarget(&target)) sum += a->getEstDamage(target);
    return sum;
}

// getUnitThreat over actions gathered beforehand. It must keep the same skips, the same maximum
// and the same log line, or the two routes of prioritizeEnemyTargets would rank differently.
double threatWith(VX_AIUnit& enemy, const std::vector<VX_AIAction*>& counted, const std::vector<VX_AIUnit*>& myUnits,
                  const VX_AIEstimates::ThoughtLog& log) {
    double best = 0;
    for (VX_AIUnit* m : myUnits) {
        if (!m || m->isDefeated()) continue;
        const double damage = zoneDamage(enemy, counted, *m, m->square());
        const double v = VX_AIEstimates::getThreatAgainstTargetWithAvgDamage(damage, *m);
        if (v > best) best = v;
    }
    enemy.unitThreat = best;
    write(log, "Threat Level: " + num(best));
    return best;
}

}  // namespace

// Counts the die faces that hit. Defense 15 with bonus 2 gives (21 - 15 + 2) / 20 = 0.4, the eight
// faces 13 to 20. The result can leave the range 0 to 1 for extreme stats.
double VX_AIEstimates::getProbOfHit(int precisionBonus, int defense) {
    return static_cast<double>(SURE_HIT - defense + precisionBonus) / DIE_SIDES;
}

double VX_AIEstimates::getAverageDamage(const VX_AIAttackerStats& x, const VX_AIUnit& target,
                                        const VX_AIModifierAmounts* m) {
    // The modifiers are added to local copies, so a spell can be weighed without changing the
    // striker or the target.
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
    // Comes after the modifiers on purpose of order: a "P" attack replaces the defense altogether,
    // so defenseMod has no effect on it. With no precision bonus its chance is (21 - 13) / 20 =
    // 0.4.
    if (x.attackType == "P") d = FIXED_HIT_NUMBER;
    const double p = getProbOfHit(r, d);
    const bool exact = x.exactDamage > 0;
    // q is the chance that at least one of the s dice hits, since the damage bonus and exact
    // damage count once per attack, not per die. With s = 4, p = 0.5 and b = 2, q is 0.9375 and e
    // is 4 * 0.5 + 0.9375 * 2 = 3.875. Without exact damage a negative bonus is ignored, because q
    // stays 0.
    const double q = (exact || b > 0) ? Utils::xOrMoreSuccess(1, s, p) : 0.0;
    double e = exact ? q * x.exactDamage + q * b : p * s + q * b;
    // Stun and immobilize are weighted by the chance of a single die, p, not by q. They are added
    // before the dual wield doubling, so they double too.
    if (x.attackCausesStun) e += p * getEstDamageStun(target);
    if (x.attackCausesImmobilize) e += p * getEstDamageImmobilize(target);
    if (x.hasDualWield) e *= 2;
    return e;
}

namespace {

// The values of the open scopes (an inner scope shares its outer one's), one set a thread.
struct StunValues {
    // Depth of nested scopes on this thread; only the change between 0 and 1 starts or ends the
    // remembering.
    int open = 0;
    bool kept = false;
    // Keyed by address, so entries must not outlive the outermost scope: a later unit could occupy
    // the same address.
    std::unordered_map<const VX_AIUnit*, double> byUnit;
};
thread_local StunValues stunValues;

double stunValueOf(const VX_AIUnit& target);

}  // namespace

VX_AIStunValues::Scope::Scope() {
    // The keep switch is read only when the outermost scope opens; changing it while a scope is
    // open has no effect until the next outermost one.
    if (stunValues.open++ == 0) stunValues.kept = VX_AIStunValues::keep;
}

VX_AIStunValues::Scope::~Scope() {
    if (--stunValues.open == 0) {
        stunValues.kept = false;
        stunValues.byUnit.clear();
    }
}

// Inside a keeping scope the first answer for a unit stands until the outermost scope closes, even
// if its allies' actions change meanwhile. Outside one, the value is worked out on each call.
double VX_AIEstimates::getEstDamageStun(const VX_AIUnit& target) {
    if (!stunValues.kept) return stunValueOf(target);
    auto& known = stunValues.byUnit;
    if (const auto at = known.find(&target); at != known.end()) return at->second;
    const double v = stunValueOf(target);
    known.emplace(&target, v);
    return v;
}

namespace {

// A stun is worth nothing when the target cannot be stunned or when another unit of its player has
// a usable restorative or cleansing action whose probe lists it. Otherwise the worth grows with
// the point value: 12 points give 1 + 12 / 6 = 3.
double stunValueOf(const VX_AIUnit& target) {
    if (!target.canBeStunned()) return 0;
    for (VX_AIUnit* ally : target.playerUnits()) {
        // The target's own actions do not count as a cure.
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

}  // namespace

double VX_AIEstimates::getEstDamageImmobilize(const VX_AIUnit&) { return IMMOBILIZE_VALUE; }

// Weighs damage by how valuable its victim is: 4 damage to a 16-point unit gives 4 * (1 + 16 / 8)
// = 12. A unit worth 0 points leaves the damage as it is.
double VX_AIEstimates::getThreatAgainstTargetWithAvgDamage(double damage, const VX_AIUnit& target) {
    return damage * (1 + target.pointValue() / THREAT_POINT_DIVISOR);
}

// The number of dice, without precision bonus, that would average this damage: 3 damage against
// defense 15 needs 20 * 3 / 6 = 10. The defense has to be below 21 for a meaningful result.
double VX_AIEstimates::getEstNumDice(double damage, const VX_AIUnit& target) {
    return DIE_SIDES * damage / (SURE_HIT - target.defenseValue());
}

double VX_AIEstimates::getAvgDiceToDefeat(const VX_AIUnit& target) {
    // The cast is needed because integer division would cut 6 / 20 down to 0. With 6 life left and
    // defense 15 the result is 6 / 0.3 = 20 dice.
    return target.lifeRemaining() / (static_cast<double>(SURE_HIT - target.defenseValue()) / DIE_SIDES);
}

// Asks usability again on each call, unlike the gathered route. The square is ignored when zone is
// false.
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
        // Takes the maximum, not the sum: the threat is the worst case for one unit, and 0 when
        // nothing is reached.
        if (v > best) best = v;
    }
    enemy.unitThreat = best;
    write(log, "Threat Level: " + num(best));
    return best;
}

double VX_AIEstimates::getUnitVulnerability(const VX_AIUnit& enemy, const std::vector<VX_AIUnit*>& myUnits,
                                            const ThoughtLog& log) {
    double damage = 0;
    // Damage is summed here, since several of my units can strike the same enemy.
    for (VX_AIUnit* m : myUnits)
        if (m) damage += getEstUnitDamage(*m, enemy, nullptr, false);
    return vulnerabilityOf(enemy, damage, log);
}

double VX_AIEstimates::vulnerabilityOf(const VX_AIUnit& enemy, double damage, const ThoughtLog& log) {
    const double dice = getAvgDiceToDefeat(enemy);
    // The first term is the share of remaining life the damage would take; the second keeps
    // enemies that nobody can reach comparable. Damage 3, life 6 and 20 dice give 0.5 + 0.2 / 20 =
    // 0.51. The remaining life must not be 0.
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
    // Which of my units' actions count against an enemy does not depend on the enemy.
    std::vector<std::vector<VX_AIAction*>> myAttacks;
    // A null unit still gets an empty entry, so that myAttacks[i] belongs to myUnits[i] in the
    // loop below.
    if (gatherUsableActions)
        for (VX_AIUnit* m : myUnits) myAttacks.push_back(m ? countedActions(*m, false) : std::vector<VX_AIAction*>{});
    for (VX_AIUnit* e : enemies) {
        if (!e) continue;
        const std::string label = enemyLabel ? enemyLabel(*e) : e->unitName();
        write(log, "TARGETING PRIORITY STATS FOR: " + label);
        write(log, std::string(RULE_WIDTH, '-'));
        if (!gatherUsableActions) {
            // Taken in a statement of its own because C++ does not fix the order in which operands
            // are evaluated, and both measures write to the log.
            const double threat = getUnitThreat(*e, myUnits, log);
            e->targetingPriority = (threat + e->pointValue()) * getUnitVulnerability(*e, myUnits, log);
        } else {
            const double threat = threatWith(*e, countedActions(*e, true), myUnits, log);
            double damage = 0;
            for (std::size_t i = 0; i < myUnits.size(); ++i)
                if (myUnits[i]) damage += ownReachDamage(myAttacks[i], *e);
            // A threat of 12, a point value of 8 and a vulnerability of 0.51 give (12 + 8) * 0.51
            // = 10.2.
            e->targetingPriority = (threat + e->pointValue()) * vulnerabilityOf(*e, damage, log);
        }
        write(log, "Targeting Priority for " + label + ": " + num(e->targetingPriority));
        write(log, "");
    }
}

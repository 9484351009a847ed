/*
 * Turns a spell's four amounts into modifiers on a unit and estimates for the computer player what
 * they are worth. When the command runs, myEffect enchants each target; customEffect then adds the
 * modifiers and returns them as parts, and customRemoveEffect later takes exactly those off again.
 * The estimates place nothing: they compare average damage with and without the amounts, by a path
 * that actionGroup chooses. Texts and estimates use castAmount, while customEffect starts from the
 * plain amounts and leaves changes to the mage's hook.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

#include <algorithm>

#include "vx/VX_Engine.hpp"
#include "vx/VX_Modifier.hpp"
#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/ai/VX_TargetingData.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"
#include "vx/services/VX_SpellVisuals.hpp"

namespace {

// A negative number brings its own sign from to_string, so only positive ones need one added: 2
// gives "+2", -1 gives "-1".
std::string signedAmount(int amount) {
    return (amount > 0 ? "+" : "") + std::to_string(amount);
}

// The unit's basic attack, whose targeting data the estimates read.
VX_TargetingAction* attackOf(const VX_AIUnit& unit) {
    const auto* u = dynamic_cast<const VX_Unit*>(&unit);
    return u ? u->getActionAt(1) : nullptr;
}

}  // namespace

VX_ModifierSpell::VX_ModifierSpell() {
    controlsProcessingQue = true;
    setSpellSchool(AUGMENTATION);
    spellType = PLAY_AND_DISCARD;
}

bool VX_ModifierSpell::isSuperiorCast() const {
    return isDeckCardSpell() && myAbilityUser && myAbilityUser->getAbility("Augment Superior") != nullptr;
}

// Zero stays zero, so a Superior cast strengthens the stats a spell has and does not add new ones:
// 2 becomes 3, -1 becomes -2, 0 stays 0.
int VX_ModifierSpell::castAmount(int amount) const {
    if (amount == 0 || !isSuperiorCast()) return amount;
    return amount > 0 ? amount + 1 : amount - 1;
}

std::string VX_ModifierSpell::effectText() const {
    std::vector<std::string> parts;
    if (attackModifier) parts.push_back("Strength " + signedAmount(castAmount(attackModifier)));
    if (defenseModifier) parts.push_back("Defense " + signedAmount(castAmount(defenseModifier)));
    if (lifeModifier) parts.push_back("Life " + signedAmount(castAmount(lifeModifier)));
    if (precisionBonusModifier) {
        // The carrier is held weakly and may be gone or not yet chosen; the text then has an empty
        // name and "its".
        auto unit = targetUnit();
        const std::string name = unit ? unit->unitName() : std::string();
        const std::string pronoun = unit ? unit->unitPPronoun() : std::string("its");
        parts.push_back("Add " + std::to_string(castAmount(precisionBonusModifier)) + " to each of " + name +
                        "'s attack dice results after rolling " + pronoun + " attack");
    }
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out;
}

VX_StatusEffectSpell::Parts VX_ModifierSpell::customEffect(const std::shared_ptr<VX_GridObject>& target) {
    auto* unit = dynamic_cast<VX_Unit*>(target.get());
    if (!unit) return cancelParts();
    const std::string name = abilityName();
    std::vector<std::shared_ptr<VX_Modifier>> modifiers;
    auto make = [&](int amount, const char* type) {
        // A zero amount makes no modifier, so the unit and the parts list hold only stats the
        // spell really changes.
        if (amount) modifiers.push_back(std::make_shared<VX_Modifier>(name, amount, type));
    };
    make(attackModifier, VX_Modifier::ATTACK);
    make(defenseModifier, VX_Modifier::DEFENSE);
    make(lifeModifier, VX_Modifier::LIFE);
    make(precisionBonusModifier, VX_Modifier::PRECISION_BONUS);
    // Runs before addModifiers, so that whatever the hook does to these shared modifiers is done
    // when the unit receives them.
    if (isDeckCardSpell())
        if (auto* mage = dynamic_cast<VX_Mage*>(myAbilityUser)) mage->onCastAugmentation.run(modifiers);
    unit->addModifiers(modifiers);
    Parts parts;
    for (const auto& m : modifiers) parts.emplace_back(m);
    return parts;
}

void VX_ModifierSpell::customRemoveEffect(const std::shared_ptr<VX_GridObject>& target, const Parts& parts) {
    auto* unit = dynamic_cast<VX_Unit*>(target.get());
    if (!unit) return;
    // Removal goes by the stored pointer, not by name or amount, so it takes off the very objects
    // that were added. The pointer form of any_cast gives null for a part of another type, which
    // is skipped instead of throwing.
    for (const auto& part : parts)
        if (const auto* m = std::any_cast<std::shared_ptr<VX_Modifier>>(&part)) unit->removeThisModifier(*m);
}

void VX_ModifierSpell::myEffect() {
    auto* e = engine();
    if (!e) return;
    clearStatusEffects();
    int wait = 0;
    // Looping over a copy keeps the iteration valid even if primaryTargetsToActOn changes while
    // enchant runs.
    const auto targets = primaryTargetsToActOn;
    for (const auto& t : targets) {
        if (!t) continue;
        if (e->useAnimations()) {
            VX_SpellVisuals::effectClip(VX_SpellVisuals::AUGMENTATION_CLIP, *t);
            // Assigned, not summed: the clips start together, so three targets wait no longer than
            // one.
            wait = VX_SpellVisuals::effectClipLength(VX_SpellVisuals::AUGMENTATION_CLIP) + CLIP_EXTRA_FRAMES;
        }
        enchant(t);
    }
    // Captures only the engine, so the delayed call does not depend on the spell still existing.
    auto proceed = [e] {
        e->enableActionFunctions();
        e->processNextCommand();
    };
    if (e->useAnimations()) {
        e->afterFrames(wait, proceed);
    } else {
        proceed();
    }
}

void VX_ModifierSpell::placeOn(VX_Unit& unit) {
    clearStatusEffects();
    enchant(std::static_pointer_cast<VX_GridObject>(unit.weak_from_this().lock()));
}

// SUPPORT spells skip both group tests and are refused only where the unit already has the effect.
bool VX_ModifierSpell::makesSenseToUse(const VX_AIUnit* unit) const {
    if (!unit) return false;
    const int group = actionGroup();
    if (group == OFFENSIVE_BUFF) {
        auto* attack = attackOf(*unit);
        if (!attack) return false;
        const auto& targets = attack->tD().potentialTargets;
        const bool reachesEnemy = std::any_of(targets.begin(), targets.end(), [unit](const VX_AITarget& t) {
            return t.unit && t.unit->playerTeam() != unit->playerTeam();
        });
        if (!reachesEnemy) return false;
    }
    if (group == NEGATIVE_BUFF && getEstDamage(*unit) == 0) return false;
    return !unit->hasEffect(abilityName());
}

VX_AIModifierAmounts VX_ModifierSpell::estimateAmounts() const {
    VX_AIModifierAmounts m;
    m.strengthMod = strengthMod();
    m.precisionBonusMod = precisionBonusMod();
    m.damageBonusMod = damageBonusMod();
    m.defenseMod = defenseMod();
    return m;
}

VX_ModifierSpell::Gain VX_ModifierSpell::offensiveGain(const VX_AIUnit& unit) const {
    const auto* u = dynamic_cast<const VX_Unit*>(&unit);
    auto* attack = attackOf(unit);
    if (!u || !attack) return {};
    const VX_AIAttackerStats stats = u->attackerStats();
    const VX_AIModifierAmounts amounts = estimateAmounts();
    double plain = 0, with = 0, plainThreat = 0, withThreat = 0;
    for (const auto& t : attack->tD().potentialTargets) {
        if (!t.unit || t.unit->playerTeam() == unit.playerTeam()) continue;
        const double d = VX_AIEstimates::getAverageDamage(stats, *t.unit) * persistentBonus;
        // Keeps the target with the highest plain damage, the earlier one on a tie. With
        // persistentBonus 1.5, averages of 2.0 without and 2.6 with the amounts become 3.0 and
        // 3.9, a damage gain of 0.9.
        if (d > plain) {
            plain = d;
            with = VX_AIEstimates::getAverageDamage(stats, *t.unit, &amounts) * persistentBonus;
        }
        const double threat = VX_AIEstimates::getThreatAgainstTargetWithAvgDamage(d, *t.unit);
        if (threat > plainThreat) {
            plainThreat = threat;
            withThreat = VX_AIEstimates::getThreatAgainstTargetWithAvgDamage(with, *t.unit);
        }
    }
    return {with - plain, withThreat - plainThreat};
}

double VX_ModifierSpell::negativeBuffEstimate(const VX_AIUnit& unit) const {
    if (!myAbilityUser) return 0;
    const VX_AIModifierAmounts amounts = estimateAmounts();
    double plain = 0, with = 0;
    for (VX_AIUnit* own : myAbilityUser->playerUnits()) {
        auto* attack = own ? attackOf(*own) : nullptr;
        const auto* ownUnit = dynamic_cast<const VX_Unit*>(own);
        if (!attack || !ownUnit) continue;
        auto& targets = attack->tD().potentialTargets;
        // Sorts the attack's own target list in place, so the new order remains after this
        // estimate. Being stable, it leaves targets of equal priority in their former order.
        std::stable_sort(targets.begin(), targets.end(), [](const VX_AITarget& a, const VX_AITarget& b) {
            const double pa = a.unit ? a.unit->targetingPriority : 0;
            const double pb = b.unit ? b.unit->targetingPriority : 0;
            return pa > pb;
        });
        // An own unit counts only if this enemy is its first choice; damage it would deal
        // elsewhere gains nothing from the debuff.
        if (targets.empty() || targets.front().unit != &unit) continue;
        plain += attack->getEstDamage(unit);
        with += VX_AIEstimates::getAverageDamage(ownUnit->attackerStats(), unit, &amounts);
    }
    // Two attackers with 1.0 and 0.5 plain and 1.3 and 0.8 with the amounts gain 0.6 together,
    // which a bonus of 1.5 turns into 0.9.
    return (with - plain) * persistentBonus;
}

double VX_ModifierSpell::getEstDamage(const VX_AIUnit& target) const {
    switch (actionGroup()) {
        case OFFENSIVE_BUFF:
            return offensiveGain(target).damage;
        case NEGATIVE_BUFF:
            return negativeBuffEstimate(target);
        default:
            return 0;
    }
}

double VX_ModifierSpell::getThreat(const VX_AIUnit& target) const {
    switch (actionGroup()) {
        case OFFENSIVE_BUFF:
            return offensiveGain(target).threat;
        case NEGATIVE_BUFF:
            // The threat here is computed from the gained damage alone, unlike the offensive case,
            // which subtracts two threats.
            return VX_AIEstimates::getThreatAgainstTargetWithAvgDamage(negativeBuffEstimate(target), target);
        default:
            return 0;
    }
}

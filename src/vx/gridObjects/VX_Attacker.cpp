/*
 * Keeps an attacker's strength, precision and damage as base values plus modifiers, with the total
 * and its colour stored for quick reading. VX_Stat renews both in recompute whenever a modifier is
 * added or removed. The attacker's own mutators then call the matching virtual setter, so a
 * subclass that overrides it learns of every change made through them.
 */
#include "vx/gridObjects/VX_Attacker.hpp"

#include <algorithm>

#include "platform/core/Trace.hpp"

void VX_Stat::add(const std::shared_ptr<VX_Modifier>& modifier) {
    if (!modifier) return;
    (modifier->isPermanent() ? permanent : temporary).push_back(modifier);
    recompute();
}

void VX_Stat::remove(const std::shared_ptr<VX_Modifier>& modifier) {
    if (!modifier) return;
    // The flag is read again here, so it must be the same as when the modifier was added, or the
    // search looks in the other list.
    auto& list = modifier->isPermanent() ? permanent : temporary;
    // Matches the same object, not an equal amount, and erases one entry: a modifier added twice
    // has to be removed twice.
    auto it = std::find(list.begin(), list.end(), modifier);
    if (it != list.end()) list.erase(it);
    recompute();
}

void VX_Stat::recompute() {
    int p = 0;
    int t = 0;
    for (const auto& m : permanent) p += m->modifierAmount();
    for (const auto& m : temporary) t += m->modifierAmount();
    value_ = base + p + t;
    // Base 4, permanent +2 and temporary -1 give 5 against an untouched 6: lowered, though still
    // above the base. Temporary modifiers that cancel out show as normal.
    const int untouched = base + p;
    color_ = value_ == untouched ? COLOR_NORMAL : (value_ > untouched ? COLOR_RAISED : COLOR_LOWERED);
}

bool VX_Attacker::isAttackTypeCode(const std::string& code) {
    return code == "L" || code == "S" || code == "R" || code == "P";
}

bool VX_Attacker::setAttackType(const std::string& code) {
    if (!isAttackTypeCode(code)) {
        platform::trace("Cannot set attack type to: " + code);
        return false;
    }
    attackType = code;
    return true;
}

// Writing the base alone leaves the stored total stale; the setter call brings it up to date.
void VX_Attacker::setBaseStrengthValue(int v) {
    strength_.base = v;
    setStrengthValue();
}

void VX_Attacker::setBasePrecisionBonusValue(int v) {
    precision_.base = v;
    setPrecisionBonus();
}

void VX_Attacker::setBaseDamageBonusValue(int v) {
    damage_.base = v;
    setDamageBonus();
}

// The modifier is handed back so that a caller can create it in the call and keep it for
// removeAttackModifier, which needs the same object. A null one changes nothing and comes back
// null.
std::shared_ptr<VX_Modifier> VX_Attacker::addAttackModifier(std::shared_ptr<VX_Modifier> modifier) {
    strength_.add(modifier);
    // The total is already fresh after add; this call is for overrides of the virtual setter.
    setStrengthValue();
    return modifier;
}

std::shared_ptr<VX_Modifier> VX_Attacker::addPrecisionBonusModifier(std::shared_ptr<VX_Modifier> modifier) {
    precision_.add(modifier);
    setPrecisionBonus();
    return modifier;
}

std::shared_ptr<VX_Modifier> VX_Attacker::addDamageBonusModifier(std::shared_ptr<VX_Modifier> modifier) {
    damage_.add(modifier);
    setDamageBonus();
    return modifier;
}

void VX_Attacker::removeAttackModifier(const std::shared_ptr<VX_Modifier>& modifier) {
    strength_.remove(modifier);
    setStrengthValue();
}

void VX_Attacker::removePrecisionBonusModifier(const std::shared_ptr<VX_Modifier>& modifier) {
    precision_.remove(modifier);
    setPrecisionBonus();
}

void VX_Attacker::removeDamageBonusModifier(const std::shared_ptr<VX_Modifier>& modifier) {
    damage_.remove(modifier);
    setDamageBonus();
}

void VX_Attacker::setStrengthValue() { strength_.recompute(); }
void VX_Attacker::setPrecisionBonus() { precision_.recompute(); }
void VX_Attacker::setDamageBonus() { damage_.recompute(); }

void VX_Attacker::destruct() {
    onAttackImpactFunctions.clear();
    attackHitsFunctions.clear();
    defeatedEnemyFunctions.clear();
    // Clearing the lists does not recompute, so the totals and colours keep their last values.
    strength_.temporary.clear();
    strength_.permanent.clear();
    precision_.temporary.clear();
    precision_.permanent.clear();
    damage_.temporary.clear();
    damage_.permanent.clear();
    myTarget.reset();
    VX_GridObject::destruct();
}

/*
 * Lets a spell strike with the attacker's statistics while the action behind it supplies the user,
 * name and player. Those are asked of the action on each call, so it must stay alive while they
 * are used.
 */
#include "vx/gridObjects/VX_SpellAttacker.hpp"

#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_SpellAttacker::VX_SpellAttacker(VX_TargetingAction& action, int strength, const std::string& type, int precision,
                                   int damage)
    : action_(&action) {
    attackType = type;
    strength_.base = strength;
    precision_.base = precision;
    damage_.base = damage;
    // The bases were written directly, so the totals would still read 0 without these calls.
    setStrengthValue();
    setPrecisionBonus();
    setDamageBonus();
}

VX_Unit* VX_SpellAttacker::abilityUser() { return action_ ? action_->abilityUser() : nullptr; }

std::string VX_SpellAttacker::attackerName() const { return action_ ? action_->abilityName() : ""; }

VX_Player* VX_SpellAttacker::player() const {
    return action_ && action_->abilityUser() ? action_->abilityUser()->ownerPlayer() : nullptr;
}

// Permanent modifiers stay. Strength base 5, permanent +1 and temporary +3 drop from 9 to 6, or to
// 3 with a new base of 2.
void VX_SpellAttacker::resetAttackStats(int newBase) {
    strength_.temporary.clear();
    precision_.temporary.clear();
    damage_.temporary.clear();
    if (newBase != -1) strength_.base = newBase;
    setStrengthValue();
    setPrecisionBonus();
    setDamageBonus();
}

#pragma once

#include "vx/gridObjects/VX_Attacker.hpp"

class VX_TargetingAction;

// The attacker of one attack spell or attack action: its numbers are the spell's, its
// name is the spell's plain name, and it acts for the spell's user.
class VX_SpellAttacker : public VX_Attacker {
public:
    VX_SpellAttacker(VX_TargetingAction& action, int strength, const std::string& type, int precision, int damage);

    VX_TargetingAction* action() const { return action_; }
    VX_Unit* abilityUser() override;
    std::string attackerName() const override;
    VX_Player* player() const override;
    // Removes every temporary modifier; a new base of -1 keeps the strength base.
    void resetAttackStats(int newBase = -1);

private:
    VX_TargetingAction* action_;
};

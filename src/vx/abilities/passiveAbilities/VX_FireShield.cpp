/*
 * Hooks the unit's amAttackedFunctions and takes 1 life from the unit behind an attack of type "L"
 * or "S". The attacker is looked up at each call; other types, or an attacker without an acting
 * unit, cost nothing.
 */
#include "vx/abilities/passiveAbilities/VX_FireShield.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

void VX_FireShield::myEffect() {
    VX_Unit* self = &user();
    user().amAttackedFunctions.add([self] {
        auto attacker = self->myAttacker.lock();
        if (!attacker || (attacker->attackType != "L" && attacker->attackType != "S")) return;
        if (VX_Unit* acting = attacker->abilityUser()) acting->setLifeRemaining(acting->lifeRemaining() - 1);
    });
}

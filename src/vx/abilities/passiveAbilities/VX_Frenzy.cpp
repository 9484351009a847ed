/*
 * Hooks the unit's defeatedEnemyFunctions to add a use to its "Attack" ability and refresh that
 * action's container. The target list is not read, so one call adds one use however many units it
 * names.
 */
#include "vx/abilities/passiveAbilities/VX_Frenzy.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"
#include "vx/abilities/abilityContainers/VX_ActionContainer.hpp"

void VX_Frenzy::myEffect() {
    VX_Unit* self = &user();
    user().defeatedEnemyFunctions.add([self](const VX_Attacker::TargetList&) {
        auto* attack = dynamic_cast<VX_TargetingAction*>(self->getAbility("Attack"));
        if (!attack) return;
        ++attack->usesLeft;
        if (auto* c = attack->actionContainer()) c->refreshAbility();
    });
}

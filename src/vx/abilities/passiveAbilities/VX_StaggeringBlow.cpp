/*
 * Flags the unit's attack as immobilizing and hooks attackHitsFunctions to call applyEffect on
 * each target hit. Null targets are skipped, and nothing is applied while applyEffect is unset.
 */
#include "vx/abilities/passiveAbilities/VX_StaggeringBlow.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

void VX_StaggeringBlow::myEffect() {
    user().attackCausesImmobilize = true;
    user().attackHitsFunctions.add([](const VX_Attacker::TargetList& targets) {
        for (const auto& t : targets)
            if (t && applyEffect) applyEffect(*t);
    });
}

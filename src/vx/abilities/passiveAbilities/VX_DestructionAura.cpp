/*
 * Hooks a mage's onCastDestruction and gives each attacker passed to it an attack modifier of its
 * own, worth 1. Null entries are skipped, and a unit that is no mage gets no hook.
 */
#include "vx/abilities/passiveAbilities/VX_DestructionAura.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"
#include "vx/gridObjects/VX_SpellAttacker.hpp"

void VX_DestructionAura::myEffect() {
    auto* mage = dynamic_cast<VX_Mage*>(&user());
    if (!mage) return;
    mage->onCastDestruction.add([](const std::vector<VX_SpellAttacker*>& attackers) {
        for (auto* a : attackers)
            if (a) a->addAttackModifier(std::make_shared<VX_Modifier>("Destruction Aura", 1));
    });
}

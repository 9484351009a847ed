/*
 * Hooks the unit's defeat to give 1 life to each of its player's units not yet defeated.
 */
#include "vx/abilities/passiveAbilities/VX_GiverOfLife.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

void VX_GiverOfLife::myEffect() {
    std::weak_ptr<VX_Player> owner = user().owner;
    user().amDefeatedFunctions.add([owner] {
        auto p = owner.lock();
        if (!p) return;
        // The loop runs over a copy, so a change to the player's list during the healing cannot
        // invalidate it.
        const auto units = p->units;
        for (const auto& u : units)
            if (auto* unit = dynamic_cast<VX_Unit*>(u.get()); unit && !unit->isDefeated())
                unit->setLifeRemaining(unit->lifeRemaining() + 1);
    });
}

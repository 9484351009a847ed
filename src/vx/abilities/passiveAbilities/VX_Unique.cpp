#include "vx/abilities/passiveAbilities/VX_Unique.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

void VX_Unique::myEffect() {
    auto p = user().owner.lock();
    if (!p) return;
    // Only a unit still in play counts: a defeated one may still be fading out.
    const auto units = p->units;
    for (const auto& u : units) {
        auto* other = dynamic_cast<VX_Unit*>(u.get());
        if (!other || other == &user() || other->className != user().className || other->isDefeated()) continue;
        other->removeFromPlay();
        break;
    }
}

/*
 * Registers the unit as bodyGuard of its player's thaumarch and withdraws it at its defeat. The
 * thaumarch must already exist when myEffect runs, or no guard is set.
 */
#include "vx/abilities/passiveAbilities/VX_BodyGuard.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

void VX_BodyGuard::myEffect() {
    auto p = user().owner.lock();
    if (!p || !p->thaumarch()) return;
    auto* mage = dynamic_cast<VX_Unit*>(p->thaumarch().get());
    if (!mage) return;
    auto self = std::static_pointer_cast<VX_Unit>(user().weak_from_this().lock());
    mage->bodyGuard = self;
    std::weak_ptr<VX_UnitApi> weakMage = p->thaumarch();
    VX_Unit* raw = &user();
    user().amDefeatedFunctions.add([weakMage, raw] {
        auto m = weakMage.lock();
        auto* mu = dynamic_cast<VX_Unit*>(m.get());
        // Another guard may have taken the place since; the raw pointer is only compared, so that
        // guard stays.
        if (mu && mu->bodyGuard.lock().get() == raw) mu->bodyGuard.reset();
    });
}

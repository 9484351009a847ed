/*
 * Hooks a mage's onCastManipulation so that each call takes the top card of the spell deck for the
 * owner. The owner is held weakly and the engine looked up at the call, so nothing is drawn when
 * either is gone.
 */
#include "vx/abilities/passiveAbilities/VX_ArcaneInsight.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

void VX_ArcaneInsight::myEffect() {
    auto* mage = dynamic_cast<VX_Mage*>(&user());
    if (!mage) return;
    std::weak_ptr<VX_Player> owner = user().owner;
    mage->onCastManipulation.add([owner] {
        auto p = owner.lock();
        if (p && VX_Engine::VXEngine && VX_Engine::VXEngine->spellDeck()) VX_Engine::VXEngine->spellDeck()->takeTopCard(*p);
    });
}

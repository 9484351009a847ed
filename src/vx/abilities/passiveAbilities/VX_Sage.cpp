/*
 * Adds 1 to a mage's manipulationDiscount, then has the owner's hand update its mana costs. The
 * update must come second, or it would work with the old discount.
 */
#include "vx/abilities/passiveAbilities/VX_Sage.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

void VX_Sage::myEffect() {
    auto* mage = dynamic_cast<VX_Mage*>(&user());
    if (!mage) return;
    ++mage->manipulationDiscount;
    if (auto p = user().owner.lock()) p->spellHand().updateSpellManaCosts();
}

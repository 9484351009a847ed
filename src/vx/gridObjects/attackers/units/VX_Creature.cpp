/*
 * Records a creature's owner and, once its figure has left the display, passes the creature to
 * that player's removeUnit if both still exist.
 */
#include "vx/gridObjects/attackers/units/VX_Creature.hpp"

#include "vx/VX_Player.hpp"

void VX_Creature::setPlayer(const std::shared_ptr<VX_Player>& player) { owner = player; }

void VX_Creature::removedFromDisplay() {
    auto p = owner.lock();
    auto self = std::static_pointer_cast<VX_Unit>(weak_from_this().lock());
    if (p && self) p->removeUnit(self);
}

/*
 * Raises the owner's maxSummons to 1000, a high finite limit; a unit without an owner changes
 * nothing.
 */
#include "vx/abilities/passiveAbilities/VX_ArmyOfDarkness.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

void VX_ArmyOfDarkness::myEffect() {
    if (auto p = user().owner.lock()) p->maxSummons = kUnlimitedSummons;
}

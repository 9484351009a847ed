/*
 * Sets the unit's attack type to "S", which the fire shield and the counter attack treat as melee,
 * just like "L".
 */
#include "vx/abilities/passiveAbilities/VX_ShortAttack.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

void VX_ShortAttack::myEffect() {
    user().setAttackType("S");
}

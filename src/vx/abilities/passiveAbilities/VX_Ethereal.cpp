/*
 * Sets the unit's canPassUnits flag; nothing here clears it again.
 */
#include "vx/abilities/passiveAbilities/VX_Ethereal.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

void VX_Ethereal::myEffect() {
    user().canPassUnits = true;
}

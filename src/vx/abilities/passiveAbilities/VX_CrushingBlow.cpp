/*
 * Adds a damage bonus modifier of 1 to the unit; each run of myEffect would add another.
 */
#include "vx/abilities/passiveAbilities/VX_CrushingBlow.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

void VX_CrushingBlow::myEffect() {
    user().addDamageBonusModifier(std::make_shared<VX_Modifier>("Crushing Blow", 1));
}

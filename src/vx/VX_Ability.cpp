/*
 * Finds an ability's player through its user; after destruct there is none.
 */
#include "vx/VX_Ability.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Player* VX_Ability::player() const { return myAbilityUser ? myAbilityUser->player() : nullptr; }

void VX_Ability::destruct() {
    myAbilityUser = nullptr;
    myAbilityContainer = nullptr;
}

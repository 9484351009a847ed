/*
 * Relocates the user up to four squares away, beside an enemy. Range comes from the targeting
 * search, adjacency from enableTargeting, and the relocation itself from VX_Teleport.
 */
#include "vx/abilities/actions/spells/specialSpells/VX_Flash.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Teleport.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Flash::VX_Flash() {
    myAbilityName = "Flash";
    myIconClassName = "flash_icon";
    spellType = PLAY_AND_DISCARD;
    setCost(1);
    hotKey = "F";
    myRequiredValor = 5;
    primaryTargetType = "space";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetNumSpacesAway(RANGE); };
    chargeSound = "dmage_sphere";
    castSound = "Spell_x_ba_mark_hit";
    myActionEffect = [this] {
        // relocate checks the square again and may leave the unit where it is.
        if (myAbilityUser && !primaryTargetsToActOn.empty() && primaryTargetsToActOn[0])
            VX_Teleport::relocate(*myAbilityUser, *primaryTargetsToActOn[0]);
    };
}

std::string VX_Flash::abilityDescription() const {
    return "Relocate " + abilityUserName() + " up to 4 spaces away to a space adjacent to an enemy unit.";
}

void VX_Flash::enableTargeting(const std::shared_ptr<VX_GridObject>& object) {
    auto* square = dynamic_cast<VX_Space*>(object.get());
    // False asks for the four sides only, so a square touching an enemy just at a corner is
    // refused here, though Charge accepts it.
    if (square && myAbilityUser && square->isSurroundingEnemy(myAbilityUser->team, false)) {
        VX_Spell::enableTargeting(object);
        return;
    }
    auto* e = engine();
    // Darkens a rejected square for a human player; AI targeting leaves the board's marks alone.
    if (square && !isAITargeting && e && e->grid) e->grid->markSpace(false, square->gX(), square->gY());
}

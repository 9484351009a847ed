/*
 * Sprints the user up to four moves to a square next to an enemy. Targeting counts moves,
 * enableTargeting filters the squares found, and the effect hands the walk to VX_Move.
 */
#include "vx/abilities/actions/spells/specialSpells/VX_Charge.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/abilities/actions/basicActions/VX_Move.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Charge::VX_Charge() {
    myAbilityName = "Charge";
    myIconClassName = "charge_icon";
    myAbilityDescription = "Move up to four spaces to a space surrounding an enemy.";
    spellType = PLAY_AND_DISCARD;
    setCost(1);
    hotKey = "R";
    // The action itself must continue the command queue, so both ways out of the effect have to
    // see to it.
    controlsProcessingQue = true;
    primaryTargetType = "space";
    primaryTargetCount = 1;
    primarySearch = Search::NumMovesAway;
    primaryTargetingMethod = [this] {
        // Reach depends on whether this user can walk through units.
        if (myAbilityUser) targetNumMovesAway(RANGE, myAbilityUser->canPassUnits);
    };
    chargeSound = "Spell_x_fos_enchant_charge";
    myActionEffect = [this] {
        auto* e = engine();
        if (!myAbilityUser || primaryTargetsToActOn.empty() || !primaryTargetsToActOn[0]) {
            // No move starts here, so nothing else would resume the queue; without these two calls
            // the game would wait.
            if (e) {
                e->enableActionFunctions();
                e->processNextCommand();
            }
            return;
        }
        const auto& square = primaryTargetsToActOn[0];
        // The move's completion continues the queue.
        VX_Move::moveUnitToSpace(*myAbilityUser, square->gX(), square->gY(), RANGE, "Sprint");
    };
}

std::string VX_Charge::validateTargeting2() {
    // Checked ahead of the base rules, so an immobilized user gets this message first.
    if (myAbilityUser && myAbilityUser->hasEffect("Immobilized"))
        return "You cannot charge while immobilized.";
    return VX_Spell::validateTargeting2();
}

void VX_Charge::enableTargeting(const std::shared_ptr<VX_GridObject>& object) {
    auto* square = dynamic_cast<VX_Space*>(object.get());
    if (square && myAbilityUser && square->isSurroundingEnemy(myAbilityUser->team, true)) {
        VX_Spell::enableTargeting(object);
        return;
    }
    auto* e = engine();
    // The search may have lit the square already, so a rejected one is unmarked, except during AI
    // targeting.
    if (square && !isAITargeting && e && e->grid) e->grid->markSpace(false, square->gX(), square->gY());
}

/*
 * Finds the enemy a sprint runs into and starts the charge against it. getBullChargeTarget stores
 * the enemy in target, and bullChargeAttack later uses and clears it, so the search has to come
 * first.
 */
#include "vx/abilities/passiveAbilities/VX_BullCharge.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/abilities/actions/basicActions/VX_Attack.hpp"
#include "vx/abilities/actions/spells/VX_BullChargeAttack.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

void VX_BullCharge::myEffect() { attack_ = createAction<VX_BullChargeAttack>(); }

std::shared_ptr<VX_Unit> VX_BullCharge::getBullChargeTarget(int previousX, int previousY) {
    target.reset();
    auto* e = VX_Engine::VXEngine;
    if (!e || !e->grid) return nullptr;
    const int ux = user().x;
    const int uy = user().y;
    int lx = ux;
    int ly = uy;
    // The last step gives the direction: from (2,3) to (3,3) the square looked at is (4,3). A
    // change in x is tested first and decides alone; without any change there is no direction and
    // no target.
    if (ux < previousX) lx = ux - 1;
    else if (ux > previousX) lx = ux + 1;
    else if (uy < previousY) ly = uy - 1;
    else if (uy > previousY) ly = uy + 1;
    else return nullptr;
    VX_Space* square = e->grid->getSpace(lx, ly);
    if (!square || !square->isOccupiedByEnemy(user().team)) return nullptr;
    auto unit = std::dynamic_pointer_cast<VX_Unit>(e->grid->getGamePiece(lx, ly));
    target = unit;
    return unit;
}

void VX_BullCharge::bullChargeAttack(int distance) {
    auto* e = VX_Engine::VXEngine;
    if (!e) return;
    auto t = target.lock();
    if (!t) {
        e->enableActionFunctions();
        e->processNextCommand();
        return;
    }
    e->waitingOnAnimation = true;
    VX_Attack::handOverContinuation();
    e->processNextCommand();
    // Every client moves on to the next command, but only the turn controller starts the attack.
    if (e->isTurnController() && attack_) attack_->attackMyTarget(t, distance);
    // Cleared so that another call without a new search ends as a plain move.
    target.reset();
}

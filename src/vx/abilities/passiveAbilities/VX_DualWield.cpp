/*
 * Allows the action in slot 1 two uses a turn and puts a penalty on the unit once they are spent.
 * myEffect sets the uses and hooks the attack impact, where onImpact decides on the penalty;
 * destruct ends the penalty before the base class is torn down.
 */
#include "vx/abilities/passiveAbilities/VX_DualWield.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/abilities/abilityContainers/VX_ActionContainer.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_DualWieldPenalty.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_DualWield::VX_DualWield(VX_Unit& unit)
    : VX_PassiveAbility(unit), penalty_(std::make_shared<VX_DualWieldPenalty>()) {
    describeAs("VX_DualWield");
}

// The penalty spell's own status effects are the record, so there is no separate flag to keep in
// step.
bool VX_DualWield::penaltyActive() const {
    return penalty_ && !penalty_->myStatusEffects().empty();
}

void VX_DualWield::myEffect() {
    auto* attack = user().getActionAt(1);
    if (!attack) return;
    attack->usesPerTurn = ATTACKS_PER_TURN;
    auto* e = VX_Engine::VXEngine;
    // If the ability arrives during the owner's turn, the action is reset at once so the new count
    // need not wait for the next turn.
    if (auto p = user().owner.lock(); e && p && e->isPlayerTakingTurn(*p)) {
        attack->resetAction();
        if (auto* c = attack->actionContainer()) c->refreshAbility();
    }
    user().onAttackImpactFunctions.add([this] { onImpact(); });
}

// An attack forced on the unit in another player's turn brings no penalty.
void VX_DualWield::onImpact() {
    auto* e = VX_Engine::VXEngine;
    auto p = user().owner.lock();
    if (!e || !p || !e->isPlayerTakingTurn(*p) || !penalty_) return;
    auto* attack = user().getActionAt(1);
    // An impact with 1 use left returns here; with 0 left the penalty follows.
    if (!attack || attack->usesLeft > 0) return;
    penalty_->assignUser(&user());
    penalty_->enchantUnit(user());
}

void VX_DualWield::destruct() {
    if (penalty_) penalty_->destruct();
    VX_PassiveAbility::destruct();
}

#include "vx/abilities/passiveAbilities/VX_DualWield.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/abilities/abilityContainers/VX_ActionContainer.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

void VX_DualWield::myEffect() {
    auto* attack = user().getActionAt(1);
    if (!attack) return;
    attack->usesPerTurn = 2;
    auto* e = VX_Engine::VXEngine;
    if (auto p = user().owner.lock(); e && p && e->isPlayerTakingTurn(*p)) {
        attack->resetAction();
        if (auto* c = attack->actionContainer()) c->refreshAbility();
    }
    user().onAttackImpactFunctions.add([this] { onImpact(); });
}

void VX_DualWield::onImpact() {
    auto* e = VX_Engine::VXEngine;
    auto p = user().owner.lock();
    if (!e || !p || !e->isPlayerTakingTurn(*p)) return;
    auto* attack = user().getActionAt(1);
    if (!attack || attack->usesLeft > 0) return;
    applyPenalty();
}

void VX_DualWield::applyPenalty() {
    auto* e = VX_Engine::VXEngine;
    if (penaltyOn_ || !e) return;
    penaltyOn_ = true;
    penalty_ = std::make_shared<VX_Modifier>(PENALTY_NAME, PENALTY, VX_Modifier::DEFENSE);
    user().addDefenseModifier(penalty_);
    effect_ = std::make_shared<VX_StatusEffect>(*e, "dualWield_icon", PENALTY_NAME, "Defense -2", true);
    effect_->removeFunction = [this](bool) { removePenalty(); };
    user().addEffect(effect_);
    removal_ = user().removableEffects.add([this](bool) { removePenalty(); });
    if (auto p = user().owner.lock(); p && !removalQueued_) {
        removalQueued_ = true;
        p->startOfTurnFunctions.push_back([this, weak = user().weak_from_this()] {
            if (weak.lock()) removePenalty();
        });
    }
}

// Runs once per penalty, from the owner's next turn start, a defeat or a dispel.
void VX_DualWield::removePenalty() {
    removalQueued_ = false;
    if (!penaltyOn_) return;
    penaltyOn_ = false;
    user().removeDefenseModifier(penalty_);
    user().removeEffect(effect_.get());
    user().removableEffects.remove(removal_);
    penalty_.reset();
    effect_.reset();
}

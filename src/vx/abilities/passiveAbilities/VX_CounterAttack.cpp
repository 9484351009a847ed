#include "vx/abilities/passiveAbilities/VX_CounterAttack.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/abilities/actions/basicActions/VX_CounterAttackStrike.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

void VX_CounterAttack::myEffect() {
    strike_ = createAction<VX_CounterAttackStrike>();
    user().myAttackerMisses.add([this] { onMiss(); });
    // At the impact of any attack of the unit, the strike included; also in replays.
    user().onAttackImpactFunctions.add([] {
        if (auto* e = VX_Engine::VXEngine) e->waitingOnAnimation = false;
    });
}

void VX_CounterAttack::onMiss() {
    auto* e = VX_Engine::VXEngine;
    auto attacker = user().myAttacker.lock();
    if (!e || !attacker || (attacker->attackType != "L" && attacker->attackType != "S")) return;
    VX_Unit* toStrike = attacker->abilityUser();
    if (!toStrike || toStrike->team == user().team) return;
    auto target = std::static_pointer_cast<VX_Unit>(toStrike->weak_from_this().lock());
    e->waitingOnAnimation = true;
    VX_Attack::handOverContinuation();
    e->processNextCommand();
    // Only the turn controller writes the strike; every other client and every replay
    // receives it as the next command.
    if (e->isTurnController() && strike_ && target) strike_->attackTarget(target);
}

#include "vx/abilities/actions/spells/VX_BullChargeAttack.hpp"

#include "vx/VX_DiceRoller.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/abilities/actions/basicActions/VX_Attack.hpp"
#include "vx/abilities/actions/basicActions/VX_AttackRules.hpp"
#include "vx/gridObjects/VX_SpellAttacker.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_BullChargeAttack::VX_BullChargeAttack() {
    myAbilityName = "Bull Charge";
    myIconClassName = "bullCharge_icon";
    myCost = -1;
    useCastAnimation = false;
    usePulseDelay = false;
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetSurrounding(); };
    myActionEffect = [this] {
        auto* e = VX_Engine::VXEngine;
        if (!e || primaryTargetsToActOn.empty()) return;
        auto target = std::dynamic_pointer_cast<VX_Unit>(primaryTargetsToActOn[0]);
        if (!target) return;
        std::vector<int> dice = VX_AttackRules::flattenGroups(myDiceRolls);
        e->waitingOnAnimation = true;
        attacker_ = std::make_shared<VX_SpellAttacker>(*this, static_cast<int>(dice.size()), "L", 0, 0);
        std::weak_ptr<VX_Unit> weakTarget = target;
        VX_SpellAttacker* a = attacker_.get();
        attacker_->afterStrike = [a, weakTarget] {
            if (auto* eng = VX_Engine::VXEngine) eng->waitingOnAnimation = false;
            if (auto t = weakTarget.lock()) VX_Attack::showHitOrMiss(*a, t);
        };
        VX_Attack::attack(*attacker_, target, std::move(dice));
    };
    constructAssets();
}

void VX_BullChargeAttack::attackMyTarget(const std::shared_ptr<VX_Unit>& target, int numDice) {
    if (!target) return;
    numDice_ = numDice;
    primaryTargetsToActOn = {std::static_pointer_cast<VX_GridObject>(target->weak_from_this().lock())};
    secondaryTargetsToActOn.clear();
    isAITargeting = true;
    useAction();
}

VX_TargetingAction::Dice VX_BullChargeAttack::generateDiceRolls() {
    auto* e = VX_Engine::VXEngine;
    VX_DiceRoller fallback;
    VX_DiceRoller& roller = e && e->diceRoller ? *e->diceRoller : fallback;
    std::vector<std::string> group;
    for (int r : roller.generateDiceResults(numDice_)) group.push_back(std::to_string(r));
    return {group};
}

bool VX_BullChargeAttack::makesSenseToUse(const VX_AIUnit* unit) const {
    return unit && myAbilityUser && unit->playerTeam() != myAbilityUser->playerTeam() && !unit->hasEffect("Stunned");
}

double VX_BullChargeAttack::getEstDamage(const VX_AIUnit& target) const {
    VX_AIAttackerStats charge;
    charge.strengthValue = numDice_;
    charge.attackType = "L";
    return VX_AIEstimates::getAverageDamage(charge, target);
}

void VX_BullChargeAttack::destruct() {
    attacker_.reset();
    VX_TargetingAction::destruct();
}

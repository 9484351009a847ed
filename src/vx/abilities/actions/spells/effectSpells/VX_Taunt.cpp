/*
 * Marks one adjacent enemy with the Taunt effect and then makes that enemy attack the spell's
 * user. The dice are rolled beforehand by generateDiceRolls, from the enemy's strength, and
 * myEffect only reads them back from myDiceRolls. Both work on the first primary target and treat
 * a missing or non-unit target as nothing to do.
 */
#include "vx/abilities/actions/spells/effectSpells/VX_Taunt.hpp"

#include "foundation/Utils.hpp"
#include "vx/VX_DiceRoller.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/abilities/actions/basicActions/VX_Attack.hpp"
#include "vx/abilities/actions/basicActions/VX_AttackRules.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Taunt::VX_Taunt() {
    myAbilityName = "Taunt";
    myIconClassName = "taunt_icon";
    myAbilityDescription =
        "Force target adjacent enemy to attack Soul Reaver.  This enemy may not attack on their next turn.";
    myEffectText = "May not attack";
    negativeEffect = true;
    setEffectDuration(UNTIL_END_OF_ITS_NEXT_TURN);
    setCost(1);
    hotKey = "U";
    primaryTargetType = "enemy";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetAdjacent(); };
    controlsProcessingQue = true;
    chargeSound = "Spell_Pwr_rg_repulse";
    castSound = "obj_actor_stun";
}

bool VX_Taunt::makesSenseToUse(const VX_AIUnit* unit) const {
    const auto* enemy = dynamic_cast<const VX_Unit*>(unit);
    if (!enemy || !myAbilityUser) return false;
    if (enemy->attackType == "R" || enemy->attackType == "P") return false;
    // One die's hit chance p comes from the user's defense. With independent dice, p = 0.4 and
    // strength 2 give 1 - 0.6 * 0.6 = 0.64, below 0.7, so the taunt makes sense; strength 3 gives
    // 0.784 and is refused.
    const double p = VX_AIEstimates::getProbOfHit(0, myAbilityUser->defenseValue());
    return Utils::xOrMoreSuccess(1, enemy->strengthValue(), p) < UNLIKELY_HIT_CHANCE;
}

double VX_Taunt::getEstDamage(const VX_AIUnit& target) const {
    const VX_TargetingAction* attack = myAbilityUser ? myAbilityUser->getActionAt(1) : nullptr;
    return attack ? attack->getEstDamage(target) : 0;
}

VX_TargetingAction::Dice VX_Taunt::generateDiceRolls() {
    Dice out;
    auto* e = engine();
    auto enemy = primaryTargetsToActOn.empty() ? nullptr : std::dynamic_pointer_cast<VX_Unit>(primaryTargetsToActOn[0]);
    if (!e || !e->diceRoller || !enemy) return out;
    for (int r : e->diceRoller->generateDiceResults(enemy->strengthValue())) out.push_back({std::to_string(r)});
    return out;
}

void VX_Taunt::myEffect() {
    clearStatusEffects();
    auto enemy = primaryTargetsToActOn.empty() ? nullptr : std::dynamic_pointer_cast<VX_Unit>(primaryTargetsToActOn[0]);
    auto* e = engine();
    if (!enemy || !myAbilityUser || !e) {
        // No attack follows on this path, so the queue is released here; otherwise the commands
        // behind this one would wait.
        if (e) {
            e->enableActionFunctions();
            e->processNextCommand();
        }
        return;
    }
    // The mark is on the enemy before its forced attack starts.
    enchant(enemy);
    auto reaver = std::static_pointer_cast<VX_Unit>(
        std::static_pointer_cast<VX_GridObject>(myAbilityUser->weak_from_this().lock()));
    VX_Attack::attack(*enemy, reaver, VX_AttackRules::flattenGroups(myDiceRolls));
}

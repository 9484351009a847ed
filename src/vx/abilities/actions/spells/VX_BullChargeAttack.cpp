/*
 * Sets up the dice attack that ends a sprint and issues it against a target chosen by the caller.
 * attackMyTarget fills in the strength and the target lists itself, then goes through the ordinary
 * useAction.
 */
#include "vx/abilities/actions/spells/VX_BullChargeAttack.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/services/VX_SpellVisuals.hpp"

VX_BullChargeAttack::VX_BullChargeAttack() {
    myAbilityName = "Bull Charge";
    myIconClassName = "bullCharge_icon";
    myAbilityDescription =
        "If Minotaur is facing an enemy at the end of his sprint, roll attack dice equal to 2 plus the "
        "distance he "
        "sprinted against them.";
    myCost = -1;
    useCastAnimation = false;
    usePulseDelay = false;
    myAttackType = "L";
    myAttackAnimationClass = VX_SpellVisuals::NO_ANIMATION;
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] {
        if (myAbilityUser) myStrengthValue = myAbilityUser->strengthValue();
        targetAdjacent();
    };
    // Comes last because it builds the attacker from the attack values set above.
    constructAssets();
}

void VX_BullChargeAttack::attackMyTarget(const std::shared_ptr<VX_Unit>& target, int distance) {
    if (!target) return;
    // Set before useAction, since the dice are rolled from it: 3 squares sprinted give 3 + 2 = 5
    // dice.
    myStrengthValue = distance + EXTRA_DICE;
    primaryTargetsToActOn = {std::static_pointer_cast<VX_GridObject>(target->weak_from_this().lock())};
    // A leftover secondary target would get a dice group and a strike of its own.
    secondaryTargetsToActOn.clear();
    isAITargeting = true;
    useAction();
}

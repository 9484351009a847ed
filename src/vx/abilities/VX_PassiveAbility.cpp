/*
 * Holds what the passive abilities share: the tie to the unit, the catalogue data and the effect
 * that runs once. describeAs must run before the description is asked for, since the text is
 * looked up by className_.
 */
#include "vx/abilities/VX_PassiveAbility.hpp"

#include "vx/VX_Player.hpp"
#include "vx/abilities/abilityContainers/VX_PassiveContainer.hpp"
#include "vx/abilities/passiveAbilities/VX_PassiveCatalogue.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_PassiveAbility::VX_PassiveAbility(VX_Unit& unit) {
    myAbilityUser = &unit;
    // The unit's ability count at this moment, so it matches the passive's place only if the
    // passive is added before another one is made.
    myAbilityIndex = unit.numAbilities();
}

void VX_PassiveAbility::setAbilityContainer(VX_PassiveContainer* container) { myAbilityContainer = container; }

void VX_PassiveAbility::describeAs(const std::string& className) {
    className_ = className;
    if (const auto* e = VX_PassiveCatalogue::find(className)) {
        myAbilityName = e->abilityName;
        myIconClassName = e->iconClassName;
        myRequiredValor = e->requiredValor;
    }
}

// Built when asked: the owner is known only once the unit has joined its player.
std::string VX_PassiveAbility::abilityDescription() const {
    if (!myAbilityUser) return "";
    const VX_Player* p = myAbilityUser->ownerPlayer();
    return VX_PassiveCatalogue::describe(className_, myAbilityUser->unitName(), myAbilityUser->unitPronoun(),
                                         myAbilityUser->unitPPronoun(), p ? p->nameHtml() : std::string());
}

void VX_PassiveAbility::activatePassiveEffect() {
    if (effectRan_) return;
    // Set before the effect runs, so an effect that leads back here does not start again.
    effectRan_ = true;
    myEffect();
}

void VX_PassiveAbility::destruct() {
    if (passiveAction_) passiveAction_->destruct();
    passiveAction_.reset();
    VX_Ability::destruct();
}

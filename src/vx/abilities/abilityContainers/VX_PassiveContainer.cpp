/*
 * Shows a passive ability as a tile and switches its effect on once the player has enough valor. A
 * refresh drives this: it asks for the disabled explanation, which performs the activation as a
 * side effect, and then copies the outcome to the tile. A tap refreshes first and opens the card
 * afterwards.
 */
#include "vx/abilities/abilityContainers/VX_PassiveContainer.hpp"

#include <algorithm>

#include "foundation/RM.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/services/VX_ViewPieces.hpp"

VX_PassiveContainer::VX_PassiveContainer(VX_Unit&, std::shared_ptr<VX_PassiveAbility> passive) {
    setAbility(passive);
    passive->setAbilityContainer(this);
    buttonEnabled = false;
    if (passive->requiredValor() > 0) {
        requiresValor = true;
        valorAmount = passive->requiredValor();
    }
    passiveButton_ = VX_ViewPieces::installed().passiveButton(passive->iconClassName(), requiresValor,
                                                              unsigned(std::max(0, valorAmount)));
    passiveButton_->disable();
    // The container listens for the tap itself: the button's callback runs only while enabled.
    passiveButton_->addEventListener(platform::EventType::Click, [this](platform::Event&) { actionButton_Click(); });
}

void VX_PassiveContainer::updateButton() {
    if (!passiveButton_) return;
    if (passiveButton_->requiresValor() != requiresValor) passiveButton_->setRequiresValor(requiresValor);
    if (passiveButton_->isEnabled() != buttonEnabled) passiveButton_->setIsEnabled(buttonEnabled);
    passiveButton_->draw();
}

void VX_PassiveContainer::actionButton_Click(platform::Event*) {
    VX_Engine* e = VX_Engine::VXEngine;
    if (!e) return;
    // May activate the passive, so it runs before cardInstructions picks its text.
    refreshAbility();
    showOnSpellCard(*e, cardInstructions());
}

void VX_PassiveContainer::destruct() {
    if (passiveButton_) RM::destruct(passiveButton_);
    VX_AbilityContainer::destruct();
}

std::string VX_PassiveContainer::getDisabledExplanation(bool, bool) {
    // Once activated, the passive stays so: a later drop in valor is not looked at again.
    if (isActivated) return "";
    VX_PassiveAbility* p = passive();
    if (!p) return "";
    const VX_Player* player = p->player();
    // With a requirement of 3, a valor of 2 returns the text and a valor of 3 goes on to activate.
    // A requirement of 0 activates at the first call, even without a player.
    if (p->requiredValor() != 0 && (!player || player->valor < p->requiredValor())) {
        return "Ability inactive until " + (player ? player->nameHtml() : std::string()) + " has earned " +
               std::to_string(p->requiredValor()) + " Valor.";
    }
    // Set before the effect runs, so a refresh started from within it would stop at the first
    // check and not activate twice.
    isActivated = true;
    requiresValor = false;
    buttonEnabled = true;
    p->activatePassiveEffect();
    return "";
}

void VX_PassiveContainer::refreshAbility() {
    disabledExplanation = getDisabledExplanation();
    buttonEnabled = disabledExplanation.empty();
    updateButton();
}

std::string VX_PassiveContainer::cardInstructions() const {
    return isActivated ? "It is not necessary to command units to use passive abilities because they work "
                         "automatically."
                       : disabledExplanation;
}

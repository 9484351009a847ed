#include "vx/abilities/abilityContainers/VX_PassiveContainer.hpp"

#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_PassiveContainer::VX_PassiveContainer(VX_Unit&, std::shared_ptr<VX_PassiveAbility> passive) {
    setAbility(passive);
    passive->setAbilityContainer(this);
    buttonEnabled = false;
    if (passive->requiredValor() > 0) {
        requiresValor = true;
        valorAmount = passive->requiredValor();
    }
}

std::string VX_PassiveContainer::getDisabledExplanation(bool, bool) {
    if (isActivated) return "";
    VX_PassiveAbility* p = passive();
    if (!p) return "";
    const VX_Player* player = p->player();
    if (p->requiredValor() != 0 && (!player || player->valor < p->requiredValor())) {
        return "Ability inactive until " + (player ? player->nameHtml() : std::string()) + " has earned " +
               std::to_string(p->requiredValor()) + " Valor.";
    }
    isActivated = true;
    requiresValor = false;
    buttonEnabled = true;
    p->activatePassiveEffect();
    return "";
}

void VX_PassiveContainer::refreshAbility() {
    disabledExplanation = getDisabledExplanation();
    buttonEnabled = disabledExplanation.empty();
}

std::string VX_PassiveContainer::cardInstructions() const {
    return isActivated ? "It is not necessary to command units to use passive abilities because they work "
                         "automatically."
                       : disabledExplanation;
}

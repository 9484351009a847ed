#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"

#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_UnitAction::VX_UnitAction(VX_Unit& unit, std::shared_ptr<VX_TargetingAction> action) : unit_(&unit) {
    const int index = unit.numAbilities();
    setAbility(action);
    action->initAction(this, "Ability", "Use", "Discard", index);
    action->prepAction = [this] { prepAction(); };
    action->assignUser(&unit);
    buttonEnabled = false;
    if (action->requiredValor() > 0) {
        requiresValor = true;
        valorAmount = action->requiredValor();
    }
}

std::string VX_UnitAction::getDisabledExplanation(bool ignoreTurn, bool ignoreCost) {
    VX_TargetingAction* a = action();
    if (!a) return "";
    const VX_Player* p = a->player();
    if (!isActivated) {
        if (a->requiredValor() != 0 && (!p || p->valor < a->requiredValor())) {
            return "Ability cannot be used until " + (p ? p->nameHtml() : std::string()) + " has earned " +
                   std::to_string(a->requiredValor()) + " Valor.";
        }
        isActivated = true;
        requiresValor = false;
    }
    std::string why = a->validateTargeting(ignoreTurn, ignoreCost);
    if (!why.empty()) return why;
    if (a->usesLeft <= 0) {
        if (a->usesPerTurn > 1)
            return "This ability can only be used " + std::to_string(a->usesPerTurn) + " times per turn";
        return "This ability can only be used once per turn.";
    }
    why = a->validateTargeting2();
    if (!why.empty()) return why;
    if (a->cost() > 0 && (!p || p->cardCount() < a->cost()))
        return "You do not have enough cards to pay the cost of this ability.";
    return "";
}

void VX_UnitAction::refreshAbility() {
    disabledExplanation = getDisabledExplanation();
    buttonEnabled = disabledExplanation.empty();
}

void VX_UnitAction::prepAction() {
    VX_TargetingAction* a = action();
    if (!a) return;
    if (a->isCast() && unit_) ++unit_->counters.abilitiesUsed;
    a->expendActionUse();
}

#include "view/VX_SpellDetailsPane.hpp"

#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"

void VX_SpellDetailsPane::setCardUser(VX_AbilityContainer* container) {
    cardUser_ = container;
    ++fills;
    name.clear();
    text.clear();
    icon.clear();
    costText.clear();
    costColor = VX_SpellAction::COST_PLAIN_COLOR;
    cardType.clear();
    VX_Ability* ability = container ? container->ability() : nullptr;
    if (!ability) return;
    name = ability->abilityName();
    text = ability->abilityDescription();
    icon = ability->iconClassName();
    auto* action = dynamic_cast<VX_TargetingAction*>(ability);
    if (!action) return;
    costText = std::to_string(action->cost());
    cardType = action->actionType;
    if (auto* card = dynamic_cast<VX_SpellAction*>(container)) {
        costColor = card->castingCostColor();
        if (card->spell()) cardType = card->spell()->spellSchoolName();
    }
}

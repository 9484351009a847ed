/*
 * Links an ability to its container in both directions, points the spell panes at the container,
 * and unhooks those panes before the ability is released.
 */
#include "vx/abilities/abilityContainers/VX_AbilityContainer.hpp"

#include "foundation/RM.hpp"
#include "vx/VX_Engine.hpp"

std::string VX_AbilityContainer::getDisabledExplanation(bool, bool) { return ""; }

void VX_AbilityContainer::setAbility(std::shared_ptr<VX_Ability> ability) {
    ability_ = std::move(ability);
    if (ability_) ability_->myAbilityContainer = this;
}

void VX_AbilityContainer::showOnSpellCard(VX_Engine& e, const std::string& instructions) {
    e.spellDetailsPane->setCardUser(this);
    auto& pane = *e.spellActionsPane;
    pane.cardUser = this;
    pane.castSpellButton.visible = false;
    pane.discardSpellButton.visible = false;
    pane.cancelButton.visible = true;
    pane.cancelButton.enabled = true;
    VX_Engine* engine = &e;
    // Captures the engine and not this container, so the pane may keep the handler after the
    // container is gone; the selected unit is looked up at the click.
    pane.cancelButton.onClick = [engine] {
        if (!engine->selectedUnit.expired())
            engine->showCard("unit");
        else
            engine->hideCard();
    };
    pane.instructions = instructions;
    e.showCard("spell");
}

void VX_AbilityContainer::destruct() {
    if (VX_Engine* e = VX_Engine::VXEngine) {
        // Each pane is cleared only if it still shows this container, since another may have taken
        // it over.
        if (e->spellDetailsPane->cardUser() == this) e->spellDetailsPane->forget(this);
        if (e->spellActionsPane->cardUser == this) e->spellActionsPane->cardUser = nullptr;
    }
    disabledExplanation.clear();
    buttonEnabled = false;
    if (iconContainer) RM::destruct(iconContainer);
    if (ability_) ability_->destruct();
    ability_.reset();
}

/*
 * Lends a targeting action to the cost panel through a single adapter, and takes it back before
 * that adapter is destroyed.
 */
#include "vx/abilities/abilityContainers/VX_ActionContainer.hpp"

#include "vx/VX_Engine.hpp"

VX_TargetingApi* VX_ActionContainer::panelApi() {
    VX_TargetingAction* a = action();
    if (!a) return nullptr;
    if (!adapter_) adapter_ = std::make_unique<VX_TargetingPanelAdapter>(*a);
    return adapter_.get();
}

VX_PanelAction VX_ActionContainer::panelAction() {
    VX_PanelAction out;
    out.action = panelApi();
    return out;
}

void VX_ActionContainer::resetTargeting() {
    VX_TargetingAction* a = action();
    if (!a) return;
    a->referencePoint.reset();
    a->clearTargetsToActOn();
}

void VX_ActionContainer::destruct() {
    // The panel is matched by the adapter's address, so this has to run before the adapter is
    // reset below.
    if (VX_Engine* e = VX_Engine::VXEngine;
        e && adapter_ && e->manaGenerator && e->manaGenerator->actionContainerToUse.action == adapter_.get())
        e->manaGenerator->resetManaGenerator(false);
    adapter_.reset();
    VX_AbilityContainer::destruct();
}

#pragma once

#include <memory>

#include "vx/VX_ManaGenerator.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/abilities/abilityContainers/VX_AbilityContainer.hpp"
#include "vx/abilities/abilityContainers/VX_TargetingPanelAdapter.hpp"

// The container of a targeting action.
class VX_ActionContainer : public VX_AbilityContainer {
public:
    VX_TargetingAction* action() const { return static_cast<VX_TargetingAction*>(ability()); }
    // Run by the action while it performs a command, after paying and logging.
    virtual void prepAction() {}
    // What the cost panel is given to use this container.
    virtual VX_PanelAction panelAction();
    // Ends the cost panel's use of this container first.
    void destruct() override;

protected:
    // The reference point returns to the user and both target lists are emptied.
    void resetTargeting();
    // The cost panel's view of the action, made on first use.
    VX_TargetingApi* panelApi();

private:
    std::unique_ptr<VX_TargetingPanelAdapter> adapter_;
};

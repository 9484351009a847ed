#pragma once

#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/abilities/abilityContainers/VX_AbilityContainer.hpp"

// The container of a targeting action.
class VX_ActionContainer : public VX_AbilityContainer {
public:
    VX_TargetingAction* action() const { return static_cast<VX_TargetingAction*>(ability()); }
    // Run by the action while it performs a command, after paying and logging.
    virtual void prepAction() {}
};

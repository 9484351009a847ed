#pragma once

#include <memory>

#include "vx/abilities/abilityContainers/VX_ActionContainer.hpp"

class VX_Unit;

// An active ability in a unit's list (Move, Attack, a special action), paid in cards.
class VX_UnitAction : public VX_ActionContainer {
public:
    VX_UnitAction(VX_Unit& unit, std::shared_ptr<VX_TargetingAction> action);

    std::string getDisabledExplanation(bool ignoreTurn = false, bool ignoreCost = false) override;
    void refreshAbility() override;
    void prepAction() override;
    // What the button's click runs: starts targeting (the cost panel's part is the view's).
    std::function<void()> buttonClick;

private:
    VX_Unit* unit_;
};

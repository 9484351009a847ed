#pragma once

#include <memory>

#include "vx/VX_Ability.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"

class VX_PassiveContainer;

// The base of the passive abilities: once its container activates it, `myEffect` runs
// exactly once and changes the rules through flags and hook lists.
class VX_PassiveAbility : public VX_Ability {
public:
    explicit VX_PassiveAbility(VX_Unit& unit);

    VX_TargetingAction* passiveAction() const { return passiveAction_.get(); }
    void setAbilityContainer(VX_PassiveContainer* container);
    void activatePassiveEffect();
    bool effectRan() const { return effectRan_; }
    std::string abilityDescription() const override;
    void destruct() override;

protected:
    // Fills name, icon, valor from the catalogue row of the class.
    void describeAs(const std::string& className);
    virtual void myEffect() {}
    // Makes the passive's own action, bound to this passive's container and index.
    template <class Action>
    Action* createAction() {
        auto action = std::make_shared<Action>();
        action->initAction(myAbilityContainer, "Ability", "use", "Discard", myAbilityIndex);
        action->assignUser(myAbilityUser);
        Action* raw = action.get();
        passiveAction_ = std::move(action);
        return raw;
    }
    VX_Unit& user() const { return *myAbilityUser; }
    std::string className_;

private:
    std::shared_ptr<VX_TargetingAction> passiveAction_;
    bool effectRan_ = false;
};

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "vx/gridObjects/attackers/VX_UnitRoster.hpp"

class VX_PassiveAbility;
class VX_TargetingAction;
class VX_Unit;

// Ability classes by name: the 23 passives, and the special actions that the spell
// catalogue registers. A special action not registered yet is a pending placeholder.
class VX_AbilityClasses {
public:
    VX_AbilityClasses() = delete;
    using ActionFactory = std::function<std::shared_ptr<VX_TargetingAction>()>;

    // An empty factory takes the class out again.
    static void registerAction(const std::string& className, ActionFactory factory);
    // The factory registered under the name, or an empty one.
    static ActionFactory actionFactory(const std::string& className);
    // A new action of the registered class, or null when none is registered.
    static std::shared_ptr<VX_TargetingAction> createAction(const std::string& className);
    static std::shared_ptr<VX_TargetingAction> makeAction(const VX_UnitRoster::Ability& ability, VX_Unit& unit);
    static std::shared_ptr<VX_PassiveAbility> makePassive(const std::string& className, VX_Unit& unit);
};

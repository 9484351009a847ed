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

    static void registerAction(const std::string& className, ActionFactory factory);
    static std::shared_ptr<VX_TargetingAction> makeAction(const VX_UnitRoster::Ability& ability, VX_Unit& unit);
    static std::shared_ptr<VX_PassiveAbility> makePassive(const std::string& className, VX_Unit& unit);
};

#include "vx/abilities/actions/VX_PendingSpell.hpp"

#include "vx/VX_Engine.hpp"

VX_PendingSpell::VX_PendingSpell(const std::string& name, const std::string& className, int requiredValor)
    : className_(className) {
    myAbilityName = name;
    myRequiredValor = requiredValor;
    myCost = 0;
    primaryTargetingMethod = [this] { targetSelf(); };
    // A command that names it all the same ends at once, like every other command.
    myActionEffect = [] {};
    controlsProcessingQue = false;
    constructAssets();
}

std::string VX_PendingSpell::validateTargeting(bool ignoreTurn, bool ignoreCost) {
    std::string why = VX_Spell::validateTargeting(ignoreTurn, ignoreCost);
    return why.empty() ? NOT_AVAILABLE : why;
}

/*
 * Registers the special spells by name, pairing each key with a factory. The catalogue can then
 * have an action built from its string without the caller knowing the concrete class.
 */
#include <memory>

#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/actions/spells/VX_SpellCatalogue.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Charge.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Eviscerate.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Flash.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_MindControl.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Protect.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Sacrifice.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Scribe.hpp"
#include "vx/abilities/actions/spells/specialSpells/VX_Teleport.hpp"

// A new spell here needs its header above and its own line below. The keys match the class names
// letter for letter, and a lookup by name depends on that spelling.
void VX_SpellCatalogue::registerSpecialSpells() {
    VX_AbilityClasses::registerAction("VX_Teleport", [] { return std::make_shared<VX_Teleport>(); });
    VX_AbilityClasses::registerAction("VX_Scribe", [] { return std::make_shared<VX_Scribe>(); });
    // The factories capture nothing and make a new object per call, so two users do not share
    // targets or dice.
    VX_AbilityClasses::registerAction("VX_Sacrifice", [] { return std::make_shared<VX_Sacrifice>(); });
    VX_AbilityClasses::registerAction("VX_Flash", [] { return std::make_shared<VX_Flash>(); });
    VX_AbilityClasses::registerAction("VX_MindControl", [] { return std::make_shared<VX_MindControl>(); });
    VX_AbilityClasses::registerAction("VX_Charge", [] { return std::make_shared<VX_Charge>(); });
    VX_AbilityClasses::registerAction("VX_Protect", [] { return std::make_shared<VX_Protect>(); });
    VX_AbilityClasses::registerAction("VX_Eviscerate", [] { return std::make_shared<VX_Eviscerate>(); });
}

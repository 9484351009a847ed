/*
 * Registers a factory for each of three wall spells, and each factory call makes a new shared
 * instance. The string is the lookup key, so renaming one means changing whoever asks for it.
 */
#include <memory>

#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/actions/spells/VX_SpellCatalogue.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_Barricade.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_Gateway.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_Imprison.hpp"

void VX_SpellCatalogue::registerWallSpells() {
    VX_AbilityClasses::registerAction("VX_Imprison", [] { return std::make_shared<VX_Imprison>(); });
    VX_AbilityClasses::registerAction("VX_Gateway", [] { return std::make_shared<VX_Gateway>(); });
    VX_AbilityClasses::registerAction("VX_Barricade", [] { return std::make_shared<VX_Barricade>(); });
}

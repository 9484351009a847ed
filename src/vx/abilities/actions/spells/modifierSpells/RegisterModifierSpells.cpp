#include "vx/abilities/actions/spells/VX_SpellCatalogue.hpp"

void VX_SpellCatalogue::registerModifierSpells() {}

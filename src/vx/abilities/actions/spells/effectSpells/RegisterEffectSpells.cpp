/*
 * Connects the effect spells to the code that starts them: two become castable actions by name,
 * two are reached through the hooks of passive abilities.
 */
#include <memory>

#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/actions/spells/VX_SpellCatalogue.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Immobilize.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Roar.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Stun.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Taunt.hpp"
#include "vx/abilities/passiveAbilities/VX_StaggeringBlow.hpp"
#include "vx/abilities/passiveAbilities/VX_StunningBlow.hpp"

void VX_SpellCatalogue::registerEffectSpells() {
    VX_AbilityClasses::registerAction("VX_Taunt", [] { return std::make_shared<VX_Taunt>(); });
    VX_AbilityClasses::registerAction("VX_Roar", [] { return std::make_shared<VX_Roar>(); });
    // A new object per application: the removal of its one effect keeps it.
    VX_StunningBlow::applyEffect = [](VX_Unit& unit) { std::make_shared<VX_Stun>()->stun(unit); };
    // It has to be a shared_ptr although the statement drops it at once, because enchant calls
    // shared_from_this to hand the spell to the removal.
    VX_StaggeringBlow::applyEffect = [](VX_Unit& unit) { std::make_shared<VX_Immobilize>()->immobilize(unit); };
}

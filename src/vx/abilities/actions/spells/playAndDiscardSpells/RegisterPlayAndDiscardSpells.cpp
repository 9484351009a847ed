/*
 * Fills the ability registry with the spells that do their whole work at the cast. Each entry
 * pairs a class name, given as a string, with a small factory that builds the spell when it is
 * called. Registering therefore constructs no spell. Cards and unit actions share this one
 * registry: Bless, Combat Healing and Meditate, which also carry hot keys, are entered the same
 * way as the rest.
 */
#include <memory>

#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/actions/spells/VX_SpellCatalogue.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Bless.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_CombatHealing.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_DispelMagic.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Entangle.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_FullHeal.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_GroupHeal.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_HealingTouch.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_ManaSurge.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Meditate.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Reposition.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Revive.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Sleep.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_TouchOfDeath.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Transmute.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Unsummon.hpp"

// The string is not checked against the class by the compiler, so renaming a class means changing
// its key here by hand. A new spell of this kind needs both its include above and an entry here.
void VX_SpellCatalogue::registerPlayAndDiscardSpells() {
    VX_AbilityClasses::registerAction("VX_DispelMagic", [] { return std::make_shared<VX_DispelMagic>(); });
    // The factories capture nothing and return a new object per call, so two casts never share a
    // target list or a caster. What they do share are the static tuning values of the class, such
    // as CHOICE_PRIORITY.
    VX_AbilityClasses::registerAction("VX_FullHeal", [] { return std::make_shared<VX_FullHeal>(); });
    VX_AbilityClasses::registerAction("VX_ManaSurge", [] { return std::make_shared<VX_ManaSurge>(); });
    VX_AbilityClasses::registerAction("VX_GroupHeal", [] { return std::make_shared<VX_GroupHeal>(); });
    VX_AbilityClasses::registerAction("VX_Revive", [] { return std::make_shared<VX_Revive>(); });
    VX_AbilityClasses::registerAction("VX_Unsummon", [] { return std::make_shared<VX_Unsummon>(); });
    VX_AbilityClasses::registerAction("VX_Entangle", [] { return std::make_shared<VX_Entangle>(); });
    VX_AbilityClasses::registerAction("VX_Sleep", [] { return std::make_shared<VX_Sleep>(); });
    VX_AbilityClasses::registerAction("VX_HealingTouch", [] { return std::make_shared<VX_HealingTouch>(); });
    VX_AbilityClasses::registerAction("VX_Reposition", [] { return std::make_shared<VX_Reposition>(); });
    VX_AbilityClasses::registerAction("VX_TouchOfDeath", [] { return std::make_shared<VX_TouchOfDeath>(); });
    VX_AbilityClasses::registerAction("VX_Bless", [] { return std::make_shared<VX_Bless>(); });
    VX_AbilityClasses::registerAction("VX_CombatHealing",
                                      [] { return std::make_shared<VX_CombatHealing>(); });
    VX_AbilityClasses::registerAction("VX_Transmute", [] { return std::make_shared<VX_Transmute>(); });
    VX_AbilityClasses::registerAction("VX_Meditate", [] { return std::make_shared<VX_Meditate>(); });
}

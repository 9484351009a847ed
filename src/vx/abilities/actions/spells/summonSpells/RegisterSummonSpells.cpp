/*
 * Registers the summon spells by name, so that a summon can be built from its string key. It
 * covers four elementals, three golems and two skeleton spells, and holds no state of its own.
 */
#include <memory>

#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/actions/spells/VX_SpellCatalogue.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonAirElemental.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonCrystalGolem.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonEarthElemental.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonFireElemental.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonFleshGolem.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonIronGolem.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonSkeletonWarrior.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonSkeletonWarriors.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonWaterElemental.hpp"

// The entries are independent, and no factory runs here: a spell object is made when its factory
// is called.
void VX_SpellCatalogue::registerSummonSpells() {
    // The key repeats the class name exactly; a different spelling would register the spell under
    // a name that lookups by class name miss.
    VX_AbilityClasses::registerAction("VX_SummonAirElemental",
                                      [] { return std::make_shared<VX_SummonAirElemental>(); });
    VX_AbilityClasses::registerAction("VX_SummonEarthElemental",
                                      [] { return std::make_shared<VX_SummonEarthElemental>(); });
    VX_AbilityClasses::registerAction("VX_SummonFireElemental",
                                      [] { return std::make_shared<VX_SummonFireElemental>(); });
    VX_AbilityClasses::registerAction("VX_SummonWaterElemental",
                                      [] { return std::make_shared<VX_SummonWaterElemental>(); });
    // The golems follow the same pattern, and a further summon needs both its include and its own
    // entry.
    VX_AbilityClasses::registerAction("VX_SummonCrystalGolem",
                                      [] { return std::make_shared<VX_SummonCrystalGolem>(); });
    VX_AbilityClasses::registerAction("VX_SummonFleshGolem",
                                      [] { return std::make_shared<VX_SummonFleshGolem>(); });
    VX_AbilityClasses::registerAction("VX_SummonIronGolem",
                                      [] { return std::make_shared<VX_SummonIronGolem>(); });
    // This key and the next differ by just the final s, yet they build different classes, so take
    // care when editing either.
    VX_AbilityClasses::registerAction("VX_SummonSkeletonWarriors",
                                      [] { return std::make_shared<VX_SummonSkeletonWarriors>(); });
    VX_AbilityClasses::registerAction("VX_SummonSkeletonWarrior",
                                      [] { return std::make_shared<VX_SummonSkeletonWarrior>(); });
}

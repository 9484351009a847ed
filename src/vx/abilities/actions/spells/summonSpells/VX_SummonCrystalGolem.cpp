/*
 * Configures a 3-cost card for one VX_CrystalGolem, storing the creature class before
 * constructAssets looks it up to build the prototype.
 */
#include "vx/abilities/actions/spells/summonSpells/VX_SummonCrystalGolem.hpp"

namespace {
constexpr int kCost = 3;
constexpr int kCount = 1;
constexpr int kChoicePriority = 3;
}  // namespace

VX_SummonCrystalGolem::VX_SummonCrystalGolem() {
    describeCard("Crystal Golem", "crystalGolem_icon", kCost, kCount, "VX_CrystalGolem", kChoicePriority);
    chargeSound = "Spell_nb_earthenembrace";
    constructAssets();
}

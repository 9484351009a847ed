/*
 * Sets up a 2-cost card for one VX_AirElemental; describeCard runs first because constructAssets
 * builds the prototype from the class name it stores.
 */
#include "vx/abilities/actions/spells/summonSpells/VX_SummonAirElemental.hpp"

namespace {
constexpr int kCost = 2;
constexpr int kCount = 1;
constexpr int kChoicePriority = 2;
}  // namespace

VX_SummonAirElemental::VX_SummonAirElemental() {
    describeCard("Air Elemental", "airElemental_icon", kCost, kCount, "VX_AirElemental", kChoicePriority);
    chargeSound = "Spell_nb_windembrace";
    constructAssets();
}

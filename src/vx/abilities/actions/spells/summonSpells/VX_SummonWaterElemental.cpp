/*
 * Configures a 2-cost card for one VX_WaterElemental, naming the class before constructAssets,
 * which needs it to build the prototype.
 */
#include "vx/abilities/actions/spells/summonSpells/VX_SummonWaterElemental.hpp"

namespace {
constexpr int kCost = 2;
constexpr int kCount = 1;
constexpr int kChoicePriority = 4;
}  // namespace

VX_SummonWaterElemental::VX_SummonWaterElemental() {
    describeCard("Water Elemental", "waterElemental_icon", kCost, kCount, "VX_WaterElemental", kChoicePriority);
    chargeSound = "Spell_nb_lifeembrace";
    constructAssets();
}

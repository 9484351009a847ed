/*
 * Fills in a 2-cost summon of one VX_EarthElemental and builds its prototype last, since
 * constructAssets reads the class name set by describeCard.
 */
#include "vx/abilities/actions/spells/summonSpells/VX_SummonEarthElemental.hpp"

namespace {
constexpr int kCost = 2;
constexpr int kCount = 1;
constexpr int kChoicePriority = 6;
}  // namespace

VX_SummonEarthElemental::VX_SummonEarthElemental() {
    describeCard("Earth Elemental", "earthElemental_icon", kCost, kCount, "VX_EarthElemental", kChoicePriority);
    chargeSound = "Spell_nb_earthenembrace";
    constructAssets();
}

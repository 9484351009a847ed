/*
 * Describes a 2-cost summon of one VX_FireElemental with both a charge and a cast sound, then
 * builds the prototype from the stored class name.
 */
#include "vx/abilities/actions/spells/summonSpells/VX_SummonFireElemental.hpp"

namespace {
constexpr int kCost = 2;
constexpr int kCount = 1;
constexpr int kChoicePriority = 5;
}  // namespace

VX_SummonFireElemental::VX_SummonFireElemental() {
    describeCard("Fire Elemental", "fireElemental_icon", kCost, kCount, "VX_FireElemental", kChoicePriority);
    chargeSound = "Spell_x_fos_enchant_charge";
    castSound = "Spell_nm_encase_hit";
    constructAssets();
}

/*
 * Prepares a 1-cost summon of one VX_IronGolem with two sounds, calling constructAssets only after
 * describeCard has named the creature class.
 */
#include "vx/abilities/actions/spells/summonSpells/VX_SummonIronGolem.hpp"

namespace {
constexpr int kCost = 1;
constexpr int kCount = 1;
constexpr int kChoicePriority = 9;
}  // namespace

VX_SummonIronGolem::VX_SummonIronGolem() {
    describeCard("Iron Golem", "ironGolem_icon", kCost, kCount, "VX_IronGolem", kChoicePriority);
    chargeSound = "Spell_x_fos_enchant_charge";
    castSound = "Spell_nm_encase_hit";
    constructAssets();
}

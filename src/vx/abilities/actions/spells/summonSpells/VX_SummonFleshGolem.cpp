/*
 * Prepares a 3-cost summon of one VX_FleshGolem with two sounds; constructAssets must follow
 * describeCard, which supplies the class to build.
 */
#include "vx/abilities/actions/spells/summonSpells/VX_SummonFleshGolem.hpp"

namespace {
constexpr int kCost = 3;
constexpr int kCount = 1;
constexpr int kChoicePriority = 1;
}  // namespace

VX_SummonFleshGolem::VX_SummonFleshGolem() {
    describeCard("Flesh Golem", "fleshGolem_icon", kCost, kCount, "VX_FleshGolem", kChoicePriority);
    chargeSound = "Spell_x_fos_enchant_charge";
    castSound = "Spell_nm_encase_hit";
    constructAssets();
}

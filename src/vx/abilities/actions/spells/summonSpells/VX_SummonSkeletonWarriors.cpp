/*
 * Sets up a 2-cost card whose count of 2 becomes the number of target squares; the class name is
 * stored before constructAssets builds the prototype.
 */
#include "vx/abilities/actions/spells/summonSpells/VX_SummonSkeletonWarriors.hpp"

namespace {
constexpr int kCost = 2;
constexpr int kCount = 2;
constexpr int kChoicePriority = 7;
}  // namespace

VX_SummonSkeletonWarriors::VX_SummonSkeletonWarriors() {
    describeCard("Skeleton Warriors", "skeletonWarriors_icon", kCost, kCount, "VX_SkeletonWarrior",
                 kChoicePriority);
    chargeSound = "Spell_x_fos_enchant_charge";
    castSound = "Spell_nm_graspingvine_hit";
    constructAssets();
}

/*
 * Sets up a one-creature summon with a hot key and a valor requirement, and caps it by the
 * skeletons the player already has. The number is recounted from the player's unit list at each
 * validation, so there is no stored counter to keep in step.
 */
#include "vx/abilities/actions/spells/summonSpells/VX_SummonSkeletonWarrior.hpp"

#include <algorithm>
#include <cctype>

#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

namespace {
constexpr int kCost = 1;
constexpr int kRequiredValor = 5;
constexpr int kChoicePriority = 8;
}  // namespace

VX_SummonSkeletonWarrior::VX_SummonSkeletonWarrior() {
    describeCard("Skeleton Warrior", "skeletonGuard_icon", kCost, 1, "VX_SkeletonWarrior", kChoicePriority);
    hotKey = "W";
    myRequiredValor = kRequiredValor;
    chargeSound = "Spell_x_fos_enchant_charge";
    castSound = "Spell_nm_graspingvine_hit";
    constructAssets();
}

// Built anew on every read: the link names the current user.
std::string VX_SummonSkeletonWarrior::abilityDescription() const {
    return "Summon a " + abilityNameLink() +
           " on target space. (Cannot be used if you control 5 or more skeletons)";
}

int VX_SummonSkeletonWarrior::skeletonCount() const {
    const VX_Player* p = player();
    // Without a player the count is 0, so the cap refuses nothing and the base check decides.
    if (!p) return 0;
    int count = 0;
    for (const auto& u : p->units) {
        if (!u) continue;
        const auto* unit = dynamic_cast<const VX_Unit*>(u.get());
        // An entry that is not a VX_Unit is judged by its label instead.
        std::string name = unit ? unit->unitName() : u->label;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name.find("skeleton") != std::string::npos) ++count;
    }
    return count;
}

std::string VX_SummonSkeletonWarrior::validateTargeting2() {
    const int count = skeletonCount();
    // With 4 skeletons the base check still decides; with 5 this message is returned and the base
    // check is skipped.
    if (count >= MAX_SKELETONS) return "You already control " + std::to_string(count) + " skeletons.";
    return VX_SummonSpell::validateTargeting2();
}

#pragma once

#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"

// The Summoner's action: one Skeleton Warrior on a surrounding square. It never
// counts toward the summon card limit; its own cap is 5 skeletons.
class VX_SummonSkeletonWarrior : public VX_SummonSpell {
public:
    static constexpr int MAX_SKELETONS = 5;

    VX_SummonSkeletonWarrior();
    std::string abilityDescription() const override;
    std::string validateTargeting2() override;
    // The player's units whose name holds "skeleton" in any case.
    int skeletonCount() const;
};

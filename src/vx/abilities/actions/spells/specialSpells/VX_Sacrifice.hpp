#pragma once

#include "vx/abilities/actions/VX_Spell.hpp"

// The Summoner's action: a visible ally creature is destroyed and the Summoner
// recovers up to 3 lost life.
class VX_Sacrifice : public VX_Spell {
public:
    static constexpr int LIFE_LOST_WORTH_IT = 2;
    static constexpr int LIFE_RECOVERED = 3;

    VX_Sacrifice();
    int actionGroup() const override { return SACRIFICE; }
    // Once the Summoner has lost enough life.
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    // The cheapest, most wounded creature first.
    std::vector<VX_AITarget> sortPrimaryTargets(const std::vector<VX_AITarget>& targets) const override;
    // Only creatures are offered.
    void enableTargeting(const std::shared_ptr<VX_GridObject>& object) override;
};

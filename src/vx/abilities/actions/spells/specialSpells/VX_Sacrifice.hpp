#pragma once

#include "vx/abilities/actions/VX_Spell.hpp"

// The Summoner's action: a visible ally creature is destroyed and the Summoner
// recovers up to 3 lost life.
class VX_Sacrifice : public VX_Spell {
public:
    static constexpr int SACRIFICE = 21;
    static constexpr int LIFE_RECOVERED = 3;

    VX_Sacrifice();
    int actionGroup() const override { return SACRIFICE; }
    // Only creatures are offered.
    void enableTargeting(const std::shared_ptr<VX_GridObject>& object) override;
};

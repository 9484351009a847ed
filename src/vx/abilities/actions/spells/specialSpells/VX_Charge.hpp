#pragma once

#include "vx/abilities/actions/VX_Spell.hpp"

// The Barbarian's action: a sprint of up to four moves onto a square surrounding an
// enemy. It spends neither the Move nor the sprint of the turn.
class VX_Charge : public VX_Spell {
public:
    static constexpr int RANGE = 4;

    VX_Charge();
    int actionGroup() const override { return OFFENSIVE_POSITIONING; }
    std::string validateTargeting2() override;
    // Only squares with an enemy on one of their eight neighbours; others go dark again.
    void enableTargeting(const std::shared_ptr<VX_GridObject>& object) override;
};

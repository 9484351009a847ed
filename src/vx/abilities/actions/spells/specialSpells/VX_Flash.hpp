#pragma once

#include "vx/abilities/actions/VX_Spell.hpp"

// The Fighter Mage's action: up to 4 squares away (through units, not walls) onto a
// square beside an enemy, at once.
class VX_Flash : public VX_Spell {
public:
    static constexpr int RANGE = 4;

    VX_Flash();
    std::string abilityDescription() const override;
    int actionGroup() const override { return OFFENSIVE_POSITIONING; }
    // Only squares with an enemy on one of their four sides; others go dark again.
    void enableTargeting(const std::shared_ptr<VX_GridObject>& object) override;
};

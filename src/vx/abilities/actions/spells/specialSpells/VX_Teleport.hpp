#pragma once

#include "vx/abilities/actions/VX_Spell.hpp"

// Deck card: the casting thaumarch stands at once on any empty square of the board.
class VX_Teleport : public VX_Spell {
public:
    VX_Teleport();
    int actionGroup() const override { return OFFENSIVE_POSITIONING; }
    // The safest squares first.
    std::vector<VX_AITarget> sortPrimaryTargets(const std::vector<VX_AITarget>& targets) const override;
    // Like an attack spell: the cheapest position first.
    Positions sortPositions(const Positions& positions) const override {
        return sortPositionsByCostFirst(positions);
    }

    // The relocation Teleport and Flash share: a flash at both ends, then the unit
    // stands on the square with no walk, no move line and no move spent.
    static void relocate(VX_Unit& unit, const VX_GridObject& square);
};

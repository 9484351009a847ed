#pragma once

#include "vx/abilities/actions/VX_Spell.hpp"

// Deck card: the casting thaumarch stands at once on any empty square of the board.
class VX_Teleport : public VX_Spell {
public:
    static constexpr int OFFENSIVE_POSITIONING = 13;

    VX_Teleport();
    int actionGroup() const override { return OFFENSIVE_POSITIONING; }

    // The relocation Teleport and Flash share: a flash at both ends, then the unit
    // stands on the square with no walk, no move line and no move spent.
    static void relocate(VX_Unit& unit, const VX_GridObject& square);
};

#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// Placed by the Dual Wield passive on its unit: Defense -2 until its owner's next turn.
class VX_DualWieldPenalty : public VX_ModifierSpell {
public:
    VX_DualWieldPenalty();
    // Places the effect on the unit at once; the caller makes the acting unit the user first.
    void enchantUnit(VX_Unit& unit) { placeOn(unit); }
};

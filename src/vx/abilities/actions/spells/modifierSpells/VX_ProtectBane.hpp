#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// Placed by the Protect action on the Warrior: Defense -4 until his owner's next turn.
class VX_ProtectBane : public VX_ModifierSpell {
public:
    VX_ProtectBane();
    // Places the effect on the unit at once; the caller makes the acting unit the user first.
    void enchantUnit(VX_Unit& unit) { placeOn(unit); }
};

#pragma once

#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

// Placed by the Protect action on the ally it protects: Defense +4 until the Warrior's owner's next turn.
class VX_ProtectBuff : public VX_ModifierSpell {
public:
    VX_ProtectBuff();
    // Places the effect on the unit at once; the caller makes the acting unit the user first.
    void enchantUnit(VX_Unit& unit) { placeOn(unit); }
};

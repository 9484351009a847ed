#include "vx/abilities/actions/spells/effectSpells/VX_Stun.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Stun::VX_Stun() {
    myAbilityName = "Stunned";
    myIconClassName = "stun_icon";
    myEffectText = "May not perform actions";
    negativeEffect = true;
    useCastAnimation = false;
    setEffectDuration(UNTIL_ATTACKED_OR_END_OF_ITS_NEXT_TURN);
}

void VX_Stun::stun(VX_Unit& unit) {
    assignUser(&unit);
    referencePoint = std::static_pointer_cast<VX_GridObject>(unit.weak_from_this().lock());
    clearStatusEffects();
    enchant(std::static_pointer_cast<VX_GridObject>(unit.weak_from_this().lock()));
}

// Placed also on a unit that cannot be stunned: what it may still do is decided where
// actions are validated.
VX_StatusEffectSpell::Parts VX_Stun::customEffect(const std::shared_ptr<VX_GridObject>& target) {
    auto* unit = dynamic_cast<VX_Unit*>(target.get());
    if (!unit) return cancelParts();
    logLine(unit->ownerPrefix() + " is stunned." + "<br>");
    return {};
}

/*
 * Puts an effect on a unit that forbids it to move, unless the unit is immune. immobilize makes
 * the unit both user and target and passes it to enchant, which calls customEffect back to ask
 * whether the effect may be placed.
 */
#include "vx/abilities/actions/spells/effectSpells/VX_Immobilize.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/services/VX_BoardMarks.hpp"

VX_Immobilize::VX_Immobilize() {
    myAbilityName = "Immobilized";
    myIconClassName = "immobilize_icon";
    myEffectText = "May not move";
    negativeEffect = true;
    useCastAnimation = false;
    setEffectDuration(UNTIL_END_OF_ITS_NEXT_TURN);
}

void VX_Immobilize::immobilize(VX_Unit& unit) {
    assignUser(&unit);
    referencePoint = std::static_pointer_cast<VX_GridObject>(unit.weak_from_this().lock());
    clearStatusEffects();
    enchant(std::static_pointer_cast<VX_GridObject>(unit.weak_from_this().lock()));
}

VX_StatusEffectSpell::Parts VX_Immobilize::customEffect(const std::shared_ptr<VX_GridObject>& target) {
    auto* unit = dynamic_cast<VX_Unit*>(target.get());
    if (!unit) return cancelParts();
    if (unit->myCanBeImmobilized) {
        logLine(unit->ownerPrefix() + " is immobilized." + "<br>");
        // Empty parts let enchant go on and leave customRemoveEffect nothing to undo.
        return {};
    }
    logLine(unit->ownerPrefix() + " cannot be immobilized." + "<br>");
    if (auto* e = VX_Engine::VXEngine; e && e->useAnimations()) {
        // Held weakly, so the delayed word does not keep the unit alive and is skipped if the unit
        // has gone by then.
        std::weak_ptr<VX_GridObject> weak = target;
        e->afterFrames(VX_BoardMarks::IMMUNE_DELAY_FRAMES, [weak] {
            if (auto t = weak.lock()) VX_BoardMarks::statusWord(*t, VX_BoardMarks::IMMUNE);
        });
    }
    return cancelParts();
}

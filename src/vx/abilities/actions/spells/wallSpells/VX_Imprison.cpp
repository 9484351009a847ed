/*
 * Turns the square under a unit into wall and restores it when the effect ends. customEffect marks
 * the square and returns the clip and a weak reference to the square as Parts; customRemoveEffect
 * receives these parts and undoes both. The square also gets a removeImprison callback, so code
 * that knows only the square can end the effect by name. makesSenseToUse picks targets by the
 * computer player's current phase.
 */
#include "vx/abilities/actions/spells/wallSpells/VX_Imprison.hpp"

#include "vx/VX_AI_Player.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_BoardClips.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

namespace {

constexpr const char* ENGAGE_PHASE = "engageEnemies";
constexpr const char* PROTECT_MAGE_PHASE = "protectMage";

}  // namespace

VX_Imprison::VX_Imprison() {
    myAbilityName = EFFECT_NAME;
    myIconClassName = "imprison_icon";
    myAbilityDescription = "Target unit is trapped within a magic wall until the start of your next turn.";
    myEffectText = "Trapped in magical wall block";
    setSpellSchool(MANIPULATION);
    setCost(2);
    setEffectDuration(UNTIL_START_OF_NEXT_TURN);
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "dmage_sphere";
    castSound = "s_ui_ig_awp_power";
}

VX_StatusEffectSpell::Parts VX_Imprison::customEffect(const std::shared_ptr<VX_GridObject>& target) {
    auto* e = engine();
    auto unit = std::dynamic_pointer_cast<VX_Unit>(target);
    VX_Space* square = e && e->grid && unit ? e->grid->getSpace(unit->x, unit->y) : nullptr;
    // Checked before the first clip, so a target that is no unit or has no square leaves no trace
    // on the board.
    if (!square) return cancelParts();
    VX_BoardClips::playEffectClip("manipulation_Animation", *square,
                                  VX_BoardClips::MANIPULATION_ANIMATION_FRAMES);
    // The prison stays on the square for as long as the effect, animated or not.
    auto clip = VX_BoardClips::placeClip("imprison_Animation", *square, "animationsLayer");
    square->isWallBlock = true;
    // Held weakly, so the callback on the square does not keep the unit alive; once the unit is
    // gone the callback does nothing.
    std::weak_ptr<VX_Unit> prisoner = unit;
    square->removeImprison = [prisoner] {
        if (auto u = prisoner.lock()) u->removeEffectByName(EFFECT_NAME);
    };
    return {clip,
            std::weak_ptr<VX_Space>(std::static_pointer_cast<VX_Space>(square->weak_from_this().lock()))};
}

void VX_Imprison::customRemoveEffect(const std::shared_ptr<VX_GridObject>&, const Parts& parts) {
    // Parts are told apart by exact type, not by position. A part stored as some other pointer
    // type would be skipped silently and its clip or wall would stay.
    for (const auto& part : parts) {
        if (const auto* clip = std::any_cast<std::shared_ptr<platform::DisplayObject>>(&part)) {
            VX_BoardClips::removeClip(*clip);
        } else if (const auto* weak = std::any_cast<std::weak_ptr<VX_Space>>(&part)) {
            if (auto square = weak->lock()) {
                square->removeImprison = nullptr;
                square->isWallBlock = false;
            }
        }
    }
}

bool VX_Imprison::makesSenseToUse(const VX_AIUnit* unit) const {
    const auto* target = dynamic_cast<const VX_Unit*>(unit);
    if (!target || !myAbilityUser) return false;
    const bool enemy = target->team != myAbilityUser->team;
    const auto* ai = dynamic_cast<const VX_AI_Player*>(player());
    // For a player that is not a computer player the phases do not count: any enemy will do.
    if (!ai) return enemy;
    const std::string phase = ai->activePhase();
    if (phase == ENGAGE_PHASE) return enemy;
    if (phase == PROTECT_MAGE_PHASE) {
        auto mage = ai->thaumarch();
        // The target is cast to the base type of the thaumarch's pointer, so that both addresses
        // refer to the same subobject.
        return mage && mage.get() == static_cast<const VX_UnitApi*>(target);
    }
    return false;
}

double VX_Imprison::getEstDamage(const VX_AIUnit& target) const {
    // A point value of 12 gives 1 + 12 / 6 = 3; a value of 0 still gives 1.
    return 1 + target.pointValue() / 6;
}

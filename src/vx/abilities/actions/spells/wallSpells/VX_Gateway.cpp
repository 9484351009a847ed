/*
 * Opens a wall square for the turn, or ends a magical block on it. myEffect enchants each target,
 * and customEffect picks the case by what stands on the square: an ordinary wall is taken away and
 * later replaced, a magic wall is dispelled for good, and a square without a wall has its
 * imprisonment released. The parts customEffect returns are what customRemoveEffect later uses to
 * undo the gateway, and closeAtOnce_ carries the magic-wall result back to myEffect.
 */
#include "vx/abilities/actions/spells/wallSpells/VX_Gateway.hpp"

#include "platform/core/Trace.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_BoardClips.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/VX_WallBlock.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Gateway::VX_Gateway() {
    myAbilityName = EFFECT_NAME;
    myIconClassName = "gateway_icon";
    myAbilityDescription =
        "Remove any wall until the end of your turn or dispel a magic wall. Units may not end moves on space "
        "wall "
        "returns.";
    myEffectText = "Sustains magical gateway";
    setSpellSchool(MANIPULATION);
    setCost(2);
    setEffectDuration(UNTIL_END_OF_TURN);
    primaryTargetType = "wallBlock";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetAny(); };
    chargeSound = "dmage_sphere";
    castSound = "Env_xn_ElfTownDoor_Cast";
}

void VX_Gateway::myEffect() {
    clearStatusEffects();
    const auto targets = primaryTargetsToActOn;
    for (const auto& t : targets) {
        // Reset for each target, so that a magic wall dispelled for one does not close the effect
        // of the next.
        closeAtOnce_ = false;
        enchant(t);
        if (!closeAtOnce_) continue;
        closeAtOnce_ = false;
        // A dispelled Barricade: this card follows the Barricade card to the bottom of
        // the deck within the same command.
        if (auto carrier = targetUnit()) carrier->removeEffectByName(EFFECT_NAME);
    }
}

VX_StatusEffectSpell::Parts VX_Gateway::customEffect(const std::shared_ptr<VX_GridObject>& target) {
    auto* e = engine();
    VX_Space* square = e && e->grid && target ? e->grid->getSpace(target->gX(), target->gY()) : nullptr;
    if (!square) return cancelParts();
    VX_BoardClips::playEffectClip("manipulation_Animation", *square,
                                  VX_BoardClips::MANIPULATION_ANIMATION_FRAMES);
    auto wall = std::dynamic_pointer_cast<VX_WallBlock>(e->grid->getGamePiece(square->gX(), square->gY()));
    // Only an ordinary wall returns parts, since only it has something to restore: the clip to
    // take off and the square to wall up again.
    if (wall && !wall->isMagical()) {
        auto clip = VX_BoardClips::placeClip("gateway_Animation", *square, "markersLayer");
        square->hasGateway = true;
        e->grid->removeFromGrid(wall);
        if (e->grid->isBitmapDrawn()) e->grid->drawTilesetBG();
        return {clip,
                std::weak_ptr<VX_Space>(std::static_pointer_cast<VX_Space>(square->weak_from_this().lock()))};
    }
    if (wall) {
        // Taking the magic wall away runs its own hook, which ends the Barricade.
        e->grid->removeFromGrid(wall);
        if (e->grid->isBitmapDrawn()) e->grid->drawTilesetBG();
        // Nothing is left to sustain once the magic wall is gone, so myEffect is told to end this
        // effect right after enchant returns.
        closeAtOnce_ = true;
        return {};
    }
    if (square->removeImprison) {
        // A copy: ending the imprisonment clears the square's own hook.
        auto release = square->removeImprison;
        release();
    }
    return {};
}

void VX_Gateway::customRemoveEffect(const std::shared_ptr<VX_GridObject>&, const Parts& parts) {
    auto* e = engine();
    for (const auto& part : parts) {
        // any_cast matches the stored type exactly, so the types tested here must stay the same as
        // those customEffect puts in its parts.
        if (const auto* clip = std::any_cast<std::shared_ptr<platform::DisplayObject>>(&part)) {
            VX_BoardClips::removeClip(*clip);
            continue;
        }
        const auto* weak = std::any_cast<std::weak_ptr<VX_Space>>(&part);
        // The square is held weakly, so if it has been destroyed there is no wall to put back.
        auto square = weak ? weak->lock() : nullptr;
        if (!square) continue;
        square->hasGateway = false;
        // The gateway mark is cleared in any case, but no wall is built into a grid that is
        // missing or being taken down.
        if (!e || !e->grid || e->grid->isDeconstructing()) continue;
        if (e->grid->getGamePiece(square->gX(), square->gY())) {
            // Nothing may end a move on an open gateway, so this is a fault elsewhere.
            platform::trace("VX_Gateway: a piece stands where the wall returns (" +
                            std::to_string(square->gX()) + ", " + std::to_string(square->gY()) + ")");
            continue;
        }
        // The removed block was not kept, so a new one is created at the same coordinates.
        VX_WallBlock::create(e->grid.get(), square->gX(), square->gY());
        if (e->grid->isBitmapDrawn()) e->grid->drawTilesetBG();
    }
}

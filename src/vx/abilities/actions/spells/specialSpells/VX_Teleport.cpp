/*
 * Moves the user straight to a chosen square, and supplies the relocation that Flash uses too.
 * Targeting offers the whole board, so relocate makes the final check of the square when the
 * effect runs. For the AI, squares are ranked by risk.
 */
#include "vx/abilities/actions/spells/specialSpells/VX_Teleport.hpp"

#include "platform/core/Trace.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_BoardClips.hpp"
#include "vx/ai/VX_AISort.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Teleport::VX_Teleport() {
    myAbilityName = "Teleport";
    myIconClassName = "teleport_icon";
    myAbilityDescription = "Relocate your Thaumarch to any space on the board.";
    spellType = PLAY_AND_DISCARD;
    setSpellSchool(MANIPULATION);
    setCost(2);
    primaryTargetType = "space";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetAny(); };
    chargeSound = "dmage_sphere";
    castSound = "Spell_x_ba_mark_hit";
    myActionEffect = [this] {
        if (myAbilityUser && !primaryTargetsToActOn.empty() && primaryTargetsToActOn[0])
            relocate(*myAbilityUser, *primaryTargetsToActOn[0]);
    };
}

// Either completes or leaves the unit untouched: all checks come before the first clip.
void VX_Teleport::relocate(VX_Unit& unit, const VX_GridObject& square) {
    auto* e = VX_Engine::VXEngine;
    VX_Space* target = e && e->grid ? e->grid->getSpace(square.gX(), square.gY()) : nullptr;
    if (!target) return;
    // The unit's own square is allowed, as the piece found there is the unit itself.
    auto piece = e->grid->getGamePiece(square.gX(), square.gY());
    // Taken since the command was written (the board keeps one piece per square), or an
    // open gateway, where the wall will return.
    if ((piece && piece.get() != static_cast<VX_GridObject*>(&unit)) || target->hasGateway ||
        target->isWallBlock) {
        // A refusal is traced, not thrown, and the effect simply ends.
        platform::trace("VX_Teleport: the unit cannot stand on (" + std::to_string(square.gX()) + ", " +
                        std::to_string(square.gY()) + "); it stays");
        return;
    }
    // Looked up before placeAt, while unit.x and unit.y still give the square being left.
    if (VX_Space* from = e->grid->getSpace(unit.x, unit.y))
        VX_BoardClips::playEffectClip("manipulation_Flash", *from, VX_BoardClips::MANIPULATION_FLASH_FRAMES);
    VX_BoardClips::playEffectClip("manipulation_Flash", square, VX_BoardClips::MANIPULATION_FLASH_FRAMES);
    unit.placeAt(square.gX(), square.gY());
}

std::vector<VX_AITarget> VX_Teleport::sortPrimaryTargets(const std::vector<VX_AITarget>& targets) const {
    // Lowest risk first: 0.5 goes before 2. A target without a space gets key 0.
    return VX_AISort::shuffledByKeys(
        targets, [](const VX_AITarget& t) { return std::vector<double>{t.space ? t.space->risk : 0.0}; },
        {VX_AISort::Dir::Ascending});
}

#include "vx/abilities/actions/spells/wallSpells/VX_Barricade.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_BoardClips.hpp"
#include "vx/gridObjects/VX_WallBlock.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Barricade::VX_Barricade() {
    myAbilityName = EFFECT_NAME;
    myIconClassName = "barricade_icon";
    myAbilityDescription = "Place a magic wall on target space until the start of your next turn.";
    myEffectText = "Sustains magical wall block";
    setSpellSchool(MANIPULATION);
    setCost(1);
    setEffectDuration(UNTIL_START_OF_NEXT_TURN);
    primaryTargetType = "space";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "dmage_sphere";
    castSound = "Spell_Pwr_rg_takeaim_hit";
}

VX_StatusEffectSpell::Parts VX_Barricade::customEffect(const std::shared_ptr<VX_GridObject>& target) {
    auto* e = engine();
    if (!e || !e->grid || !target || !myAbilityUser) return cancelParts();
    const int x = target->gX();
    const int y = target->gY();
    // A square taken since the command was written gets no wall: a piece stands there.
    if (!e->grid->getSpace(x, y) || e->grid->getGamePiece(x, y)) return cancelParts();
    VX_BoardClips::playEffectClip("manipulation_Animation", *target,
                                  VX_BoardClips::MANIPULATION_ANIMATION_FRAMES);
    auto wall = VX_WallBlock::create(e->grid.get(), x, y, true);
    std::weak_ptr<VX_Unit> caster = std::static_pointer_cast<VX_Unit>(
        std::static_pointer_cast<VX_GridObject>(myAbilityUser->weak_from_this().lock()));
    wall->onRemove = [caster] {
        if (auto c = caster.lock()) c->removeEffectByName(EFFECT_NAME);
    };
    if (e->grid->isBitmapDrawn()) e->grid->drawTilesetBG();
    return {wall};
}

void VX_Barricade::customRemoveEffect(const std::shared_ptr<VX_GridObject>&, const Parts& parts) {
    auto* e = engine();
    for (const auto& part : parts) {
        const auto* held = std::any_cast<std::shared_ptr<VX_WallBlock>>(&part);
        if (!held || !*held) continue;
        const auto& wall = *held;
        // Cleared first, so that taking the wall away does not end this effect again.
        wall->onRemove = nullptr;
        if (!e || !e->grid) continue;
        if (e->grid->getGamePiece(wall->gX(), wall->gY()) == wall) e->grid->removeFromGrid(wall);
        if (e->grid->isBitmapDrawn()) e->grid->drawTilesetBG();
    }
}

void VX_Barricade::myEffect() {
    VX_StatusEffectSpell::myEffect();
    // No wall could be raised (the square was taken meanwhile): the card must not stay
    // in play with no effect to end it.
    if (!myStatusEffects().empty()) return;
    auto card = deckCard.lock();
    if (auto* e = engine(); card && e && e->spellDeck()) e->spellDeck()->discardSpell(card);
}

/*
 * Draws two cards for the user's owner after playing a recovery clip on the user's square. The
 * deck enforces the limits on each take, and the AI test checks for room in the hand beforehand.
 */
#include "vx/abilities/actions/spells/specialSpells/VX_Scribe.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_BoardClips.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Scribe::VX_Scribe() {
    myAbilityName = "Scribe";
    myIconClassName = "scribe_icon";
    myAbilityDescription = "Draw two cards.";
    spellType = PLAY_AND_DISCARD;
    setSpellSchool(RECOVERY);
    setCost(1);
    primaryTargetType = "unit";
    // Nothing to pick: the spell targets its own user.
    primaryTargetCount = 0;
    primaryTargetingMethod = [this] { targetSelf(); };
    chargeSound = "Spell_nh_healing_cascade_charge";
    castSound = "Spell_nu_transmute";
    myActionEffect = [this] {
        auto* e = engine();
        VX_Player* owner = player();
        if (!e || !myAbilityUser || !owner) return;
        // The clip is optional; with no grid or square the cards are still drawn.
        if (e->grid)
            if (VX_Space* square = e->grid->getSpace(myAbilityUser->x, myAbilityUser->y))
                VX_BoardClips::playEffectClip("recovery_Animation", *square,
                                              VX_BoardClips::RECOVERY_ANIMATION_FRAMES);
        // Each take checks the hand limit, elimination and an empty deck itself.
        if (auto* deck = e->spellDeck())
            for (int i = 0; i < CARDS_DRAWN; ++i) deck->takeTopCard(*owner);
        // Once after the loop, so one refresh covers both draws.
        owner->refreshCardPool();
    };
}

bool VX_Scribe::makesSenseToUse(const VX_AIUnit*) const {
    const VX_Player* owner = player();
    // One free place is enough, even though two cards are drawn.
    return owner && owner->cardCount() < VX_SpellDeck::maxHandSize;
}

/*
 * Draws the top deck card for the acting player, then plays the clip on the user itself.
 */
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Transmute.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"

namespace {
constexpr int kRequiredValor = 5;
}

VX_Transmute::VX_Transmute() {
    describeCard("Transmute", "transmute_icon", MANIPULATION, 1, "Draw a card.");
    hotKey = "N";
    myRequiredValor = kRequiredValor;
    primaryTargetType = "unit";
    // Zero targets, since the action works on its own user and there is nothing to pick.
    primaryTargetCount = 0;
    primaryTargetingMethod = [this] { targetSelf(); };
    chargeSound = "Spell_nh_healing_cascade_charge";
    castSound = "Spell_nu_transmute";
    myClip = MANIPULATION_ANIMATION;
    actionGroup_ = SCRYING;
    constructAssets();
}

// The card paid for the action has left the hand already, so a full hand stays full.
void VX_Transmute::myEffect() {
    auto* e = engine();
    if (VX_Player* p = player(); p && e && e->spellDeck()) {
        e->spellDeck()->takeTopCard(*p);
        // Refreshed after the draw, so that the pool is rebuilt from the new hand.
        p->refreshCardPool();
    }
    playAnimation(myClip, selfTarget());
}

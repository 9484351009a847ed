/*
 * Draws two cards from the spell deck as mana for the caster's player, for a cost of 1 and with a
 * valor requirement of 15.
 */
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Meditate.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"

namespace {
constexpr int kRequiredValor = 15;
constexpr int kManaDrawn = 2;
}  // namespace

VX_Meditate::VX_Meditate() {
    describeCard("Meditate", "meditate_icon", MANIPULATION, 1, "Generate 2 mana.");
    hotKey = "I";
    myRequiredValor = kRequiredValor;
    primaryTargetType = "unit";
    primaryTargetCount = 0;
    primaryTargetingMethod = [this] { targetSelf(); };
    chargeSound = "Spell_nh_healing_cascade_charge";
    castSound = "Spell_nu_transmute";
    actionGroup_ = ENERGIZING;
    constructAssets();
}

void VX_Meditate::myEffect() {
    auto* e = engine();
    if (VX_Player* p = player(); p && e && e->spellDeck()) {
        // The draws come first and the pool is refreshed once after both, so the refresh covers
        // the two new cards.
        for (int i = 0; i < kManaDrawn; ++i) e->spellDeck()->drawMana(*p);
        p->refreshManaPool();
    }
    playAnimation(myClip, selfTarget());
}
